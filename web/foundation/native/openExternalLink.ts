// Opens an address outside the interface: the program hands it to the system, a browser a new tab.
import { isInsideShell } from "./environment";
import { invokeCommand } from "./invoke";

/** Inside the program it fails with the command's error ("link refused", ...). */
export async function openExternalLink(url: string): Promise<void> {
  if (isInsideShell()) {
    await invokeCommand("open_link", { url });
    return;
  }
  window.open(url, "_blank", "noopener,noreferrer");
}
