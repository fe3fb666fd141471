// Opening a link never throws at the caller: it only says whether a browser took it.
import { openExternalLink } from "../../foundation/native/openExternalLink";

export async function tryOpenLink(url: string): Promise<boolean> {
  try {
    await openExternalLink(url);
    return true;
  } catch {
    return false;
  }
}
