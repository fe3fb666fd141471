// The fields whose change can alter the saved state.
import type { AppData } from "../state/store";
import { PLAYLIST_FIELDS, SAVED_RECORD_FIELDS } from "./savedFields";

/** Whether a watched field changed identity; the imported list counts only while it is the source. */
export function watchedChanged(next: AppData, previous: AppData): boolean {
  for (const field of SAVED_RECORD_FIELDS)
    if (!Object.is(next[field], previous[field])) return true;
  return next.source === "m3u" && PLAYLIST_FIELDS.some((field) => next[field] !== previous[field]);
}
