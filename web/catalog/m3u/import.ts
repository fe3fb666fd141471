// An M3U list as a live source: its channels and its "m3u:<group>" categories.
import type { Category, LiveStream } from "../types";
import { parseM3u } from "./parse";
import { decodePlaylist } from "./decode";

export const HLS_MEDIA_PLAYLIST =
  "Cette adresse est un flux vidéo HLS, pas une liste de chaînes. Indiquez l’adresse de la liste M3U.";

export interface LiveSource {
  streams: LiveStream[];
  categories: Category[];
}

export function playlistCategories(groups: readonly string[]): Category[] {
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
  const playlist = parseM3u(text, { base });
  if (playlist.hlsMedia) throw new Error(HLS_MEDIA_PLAYLIST);
  return { streams: playlist.streams, categories: playlistCategories(playlist.categories) };
}

/** `importM3u` of a list's bytes, in whatever encoding it was saved. */
export function importM3uBytes(bytes: Uint8Array, base?: string): LiveSource {
  return importM3u(decodePlaylist(bytes), base);
}
