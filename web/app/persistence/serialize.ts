// The saved form of the central state: one JSON object, keys in a fixed order, absent
// values left out. Passwords are still clear here; they are protected only for the file.
import type { Category, LiveStream } from "../../catalog/types";
import type { AppData } from "../state/store";
import { SAVED_RECORD_FIELDS } from "./savedFields";

export const SAVED_STATE_VERSION = 1;

/** The saved record without `playlist`, and the imported list's JSON text when there is one. */
export interface SavedParts {
  record: Record<string, unknown>;
  head: string;
  playlist?: string;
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

// An imported list can hold hundreds of thousands of channels: its text is made once per list.
const playlistTexts = new WeakMap<
  readonly LiveStream[],
  { categories: readonly Category[]; origin: string | null; text: string }
>();

function playlistText(
  streams: LiveStream[],
  categories: Category[],
  origin: string | null,
): string {
  const cached = playlistTexts.get(streams);
  if (cached && cached.categories === categories && cached.origin === origin) return cached.text;
  const text = JSON.stringify(
    origin === null ? { streams, categories } : { streams, categories, origin },
  );
  playlistTexts.set(streams, { categories, origin, text });
  return text;
}

export function savedStateParts(s: AppData): SavedParts {
  const record = savedStateRecord(s);
  const head = JSON.stringify(record);
  if (s.source !== "m3u") return { record, head };
  const playlist = playlistText(s.liveStreams, s.liveCategories, s.playlistOrigin);
  return { record, head, playlist };
}

/** The record's text with `playlist` (a JSON text, or a protected one) as its last key. */
export function joinSavedText(head: string, playlistJson?: string): string {
  return playlistJson === undefined ? head : `${head.slice(0, -1)},"playlist":${playlistJson}}`;
}

export function sameParts(a: SavedParts | null, b: SavedParts): boolean {
  return a !== null && a.head === b.head && a.playlist === b.playlist;
}
