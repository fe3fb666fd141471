// Downloads a channel list: through the program's HTTP service inside it (no cross-origin
// limits there), through the page's fetch in a browser. No time-out: big lists take long.
import { isInsideShell, programUserAgent } from "../../native/environment";
import { shellFetch } from "../../native/shellFetch";

export type PlaylistFetch = (url: string, init: RequestInit) => Promise<Response>;

function defaultFetch(): PlaylistFetch {
  return isInsideShell() ? shellFetch : (url, init) => fetch(url, init);
}

export interface DownloadedPlaylist {
  bytes: Uint8Array;
  /** Where the list was found in the end (after redirects): its relative addresses' base. */
  url: string;
}

export async function downloadPlaylist(
  address: string,
  signal: AbortSignal,
  fetchFn: PlaylistFetch = defaultFetch(),
): Promise<DownloadedPlaylist> {
  const agent = programUserAgent();
  const response = await fetchFn(address, {
    headers: agent ? { "User-Agent": agent } : {},
    signal,
  });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  // Bytes, not text: the list's own encoding decides how it reads.
  const bytes = new Uint8Array(await response.arrayBuffer());
  return { bytes, url: response.url || address };
}
