// A trailer in YouTube's own application or the browser.
import { openExternalLink } from "../../foundation/native/openExternalLink";
import { isTrailerAddress } from "./trailerAddress";

/** False when it is no trailer address or nothing could open it. */
export async function openTrailerOutside(address: string): Promise<boolean> {
  if (!isTrailerAddress(address)) return false;
  try {
    await openExternalLink(address);
    return true;
  } catch {
    return false;
  }
}
