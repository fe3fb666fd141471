// Downloads a channel list: through the program's HTTP service inside it (no cross-origin
// limits there), through the page's fetch in a browser. No time-out: big lists take long.
import { isInsideShell } from "../../native/environment";
import { shellFetch } from "../../native/shellFetch";

export const PLAYLIST_USER_AGENT = "ZibTV/0.1.0";

export type PlaylistFetch = (url: string, init: RequestInit) => Promise<Response>;

function defaultFetch(): PlaylistFetch {
  return isInsideShell() ? shellFetch : (url, init) => fetch(url, init);
}

export async function downloadPlaylist(
  address: string,
  signal: AbortSignal,
  fetchFn: PlaylistFetch = defaultFetch(),
): Promise<string> {
  const response = await fetchFn(address, {
    headers: { "User-Agent": PLAYLIST_USER_AGENT },
    signal,
  });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return response.text();
}
