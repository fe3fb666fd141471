// The update client's constants and its second download base, a build setting
// (VITE_UPDATE_MIRROR_BASE) naming the publisher's download site.
import { addressSetting } from "../foundation/buildAddress";

export const UPDATE_MIRROR_BASE: string = addressSetting(
  import.meta.env.VITE_UPDATE_MIRROR_BASE,
  "https://download.zibtv.app",
);

/** The manifest's path under the household base. */
export const MANIFEST_PATH = "/app/latest.json";
export const FIRST_CHECK_DELAY_MS = 15_000;
export const CHECK_INTERVAL_MS = 12 * 60 * 60 * 1000;
export const MANIFEST_CONNECT_TIMEOUT_MS = 15_000;
// A host that stalls once connected would otherwise hold `checking` for the page's life.
export const MANIFEST_REQUEST_LIMIT_MS = 20_000;
