// The saved form of the central state: one JSON object, keys in a fixed order, absent
// values left out. Passwords are still clear here; they are protected only for the file.
import type { AppData } from "../state/store";
import type { SavedPlaylist } from "./sources";
import { SAVED_RECORD_FIELDS } from "./savedFields";

export const SAVED_STATE_VERSION = 1;

/**
 * The saved record and its text, and the imported list while it is the source: the list is
 * saved apart (playlistFile.ts), once per list, and compared by identity, never as a text.
 */
export interface SavedParts {
  record: Record<string, unknown>;
  head: string;
  playlist?: SavedPlaylist;
}

function savedStateRecord(s: AppData): Record<string, unknown> {
  const record: Record<string, unknown> = { version: SAVED_STATE_VERSION };
  for (const field of SAVED_RECORD_FIELDS) {
    record[field] = s[field];
    // Older builds took a saved "integrated" for a default, not a choice.
    if (field === "playbackPreference") record.playbackChosen = true;
  }
  return record;
}

export function savedStateParts(s: AppData): SavedParts {
  const record = savedStateRecord(s);
  const head = JSON.stringify(record);
  if (s.source !== "m3u") return { record, head };
  const playlist = {
    streams: s.liveStreams,
    categories: s.liveCategories,
    origin: s.playlistOrigin,
  };
  return { record, head, playlist };
}

export const sameList = (a: SavedPlaylist, b: SavedPlaylist) =>
  a.streams === b.streams && a.categories === b.categories && a.origin === b.origin;

export function sameParts(a: SavedParts | null, b: SavedParts): boolean {
  if (a === null || a.head !== b.head) return false;
  if (a.playlist === undefined || b.playlist === undefined) return a.playlist === b.playlist;
  return sameList(a.playlist, b.playlist);
}
