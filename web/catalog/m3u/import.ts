// An M3U list as a live source: its channels and its "m3u:<group>" categories.
import type { Category, LiveStream } from "../types";
import { parseM3u } from "./parse";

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
 * its segments would otherwise become hundreds of unplayable channels.
 */
export function importM3u(text: string): LiveSource {
  const playlist = parseM3u(text);
  if (playlist.hlsMedia) throw new Error(HLS_MEDIA_PLAYLIST);
  return { streams: playlist.streams, categories: playlistCategories(playlist.categories) };
}
