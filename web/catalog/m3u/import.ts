// An M3U list as a live source: its channels and its "m3u:<group>" categories.
import type { Category, LiveStream } from "../types";
import { M3uReader, parseM3u, type M3uPlaylist } from "./parse";
import { decodePlaylist, decodePlaylistInSlices } from "./decode";

export const HLS_MEDIA_PLAYLIST =
  "Cette adresse est un flux vidéo HLS, pas une liste de chaînes. Indiquez l’adresse de la liste M3U.";

interface LiveSource {
  streams: LiveStream[];
  categories: Category[];
}

function playlistCategories(groups: readonly string[]): Category[] {
  const out: Category[] = new Array(groups.length);
  for (let i = 0; i < groups.length; i++) {
    out[i] = { category_id: `m3u:${groups[i]}`, category_name: groups[i], parent_id: 0 };
  }
  return out;
}

/**
 * Reads a channel list for `importPlaylist`. Refuses an HLS media playlist:
 * its segments would otherwise become hundreds of unplayable channels. `base` is the address
 * the list came from, which its relative addresses are resolved against.
 */
export function importM3u(text: string, base?: string): LiveSource {
  return liveSource(parseM3u(text, { base }));
}

function liveSource(playlist: M3uPlaylist): LiveSource {
  if (playlist.hlsMedia) throw new Error(HLS_MEDIA_PLAYLIST);
  return { streams: playlist.streams, categories: playlistCategories(playlist.categories) };
}

/** `importM3u` of a list's bytes, in whatever encoding it was saved. */
export function importM3uBytes(bytes: Uint8Array, base?: string): LiveSource {
  return importM3u(decodePlaylist(bytes), base);
}

/** Time a slice of reading may take before the page gets its turn again. */
const READ_SLICE_MS = 40;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * `importM3uBytes` in slices (decoded a few megabytes, then read READ_SLICE_MS, at a time)
 * with the page's other tasks between them, so a list of hundreds of thousands of entries
 * never holds the page for long. Stops with null when `signal` aborts between slices.
 */
export async function importM3uInSlices(
  bytes: Uint8Array,
  base: string | undefined,
  signal: AbortSignal,
): Promise<LiveSource | null> {
  const pause = async () => {
    await nextTask();
    return !signal.aborted;
  };
  const pieces = await decodePlaylistInSlices(bytes, pause);
  if (pieces === null) return null;
  const reader = new M3uReader("", base);
  let carry = "";
  let deadline = performance.now() + READ_SLICE_MS;
  for (let i = 0; i < pieces.length; i++) {
    // Each piece the reader gets ends at a line end; the start of a line cut off goes on.
    let piece = carry + pieces[i];
    carry = "";
    if (i < pieces.length - 1) {
      const cut = piece.lastIndexOf("\n") + 1;
      carry = piece.slice(cut);
      piece = piece.slice(0, cut);
    }
    reader.continueWith(piece);
    while (!reader.read(deadline)) {
      if (!(await pause())) return null;
      deadline = performance.now() + READ_SLICE_MS;
    }
  }
  return liveSource(reader.result());
}
