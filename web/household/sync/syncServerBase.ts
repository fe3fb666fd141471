// The household sync service's address, a build setting (VITE_SYNC_SERVER_BASE); the same
// host serves the update manifest. Every request path is appended to it.
import { addressSetting } from "../../foundation/buildAddress";

const DEFAULT_SYNC_SERVER_BASE = "https://sync.zibtv.app";

export const syncServerBase: string = addressSetting(
  import.meta.env.VITE_SYNC_SERVER_BASE,
  DEFAULT_SYNC_SERVER_BASE,
);
