// Downloads a channel list: through the program's HTTP service inside it (no cross-origin
// limits there), through the page's fetch in a browser. No overall time limit, since big
// lists take long, but a server that sends nothing for a minute, or more than any real list
// holds, ends the download.
import { readBoundedBody } from "../../../foundation/native/boundedBody";
import { isInsideShell, programUserAgent } from "../../../foundation/native/environment";
import { shellFetch } from "../../../foundation/native/shellFetch";

export const PLAYLIST_MAX_BYTES = 256 * 1024 * 1024;
export const PLAYLIST_IDLE_MS = 60_000;
export const PLAYLIST_TOO_LARGE = "the list is larger than 256 MiB";
export const PLAYLIST_STALLED = "the server sent nothing for 60 seconds";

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
  const transfer = new AbortController();
  const abort = () => transfer.abort(signal.reason);
  if (signal.aborted) abort();
  signal.addEventListener("abort", abort, { once: true });
  let stalled = false;
  let idle: ReturnType<typeof setTimeout> | undefined;
  const wake = () => {
    clearTimeout(idle);
    idle = setTimeout(() => {
      stalled = true;
      transfer.abort(new Error(PLAYLIST_STALLED));
    }, PLAYLIST_IDLE_MS);
  };
  wake();
  const agent = programUserAgent();
  try {
    const response = await fetchFn(address, {
      headers: agent ? { "User-Agent": agent } : {},
      signal: transfer.signal,
    });
    if (!response.ok) {
      response.body?.cancel().catch(() => {});
      throw new Error(`HTTP ${response.status}`);
    }
    wake();
    // Bytes, not text: the list's own encoding decides how it reads.
    const bytes = await readBoundedBody(
      response,
      PLAYLIST_MAX_BYTES,
      PLAYLIST_TOO_LARGE,
      wake,
      transfer.signal,
    );
    return { bytes, url: response.url || address };
  } catch (error) {
    throw stalled ? new Error(PLAYLIST_STALLED) : error;
  } finally {
    clearTimeout(idle);
    signal.removeEventListener("abort", abort);
  }
}
