// M3U import.
export { parseM3u, type M3uPlaylist } from "./parse";
export { importM3u, playlistCategories, HLS_MEDIA_PLAYLIST, type LiveSource } from "./import";
