// Test helper: applies records one by one, as the engine does, without the engine.
import { IGNORED, NOT_YET, syncRecordToPatch } from "../applyRecord";
import type { SyncRecords, SyncState } from "../recordKeys";

/** The state after every record; "a|" records are the engine's and stay out. */
export function applyRecords(start: SyncState, records: SyncRecords) {
  let state = start;
  const applied: string[] = [];
  const notApplied: string[] = [];
  for (const [key, record] of records) {
    if (key.startsWith("a|")) continue;
    const outcome = syncRecordToPatch(state, key, record.value);
    if (outcome === IGNORED || outcome === NOT_YET) notApplied.push(`${key}: ${outcome}`);
    else {
      state = { ...state, ...outcome };
      applied.push(key);
    }
  }
  return { state, applied, notApplied };
}
