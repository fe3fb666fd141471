// M3U import.
export { parseM3u, entryAddress, type M3uPlaylist, type ParseOptions } from "./parse";
export { decodePlaylist } from "./decode";
export {
  importM3u,
  importM3uBytes,
  playlistCategories,
  HLS_MEDIA_PLAYLIST,
  type LiveSource,
} from "./import";
