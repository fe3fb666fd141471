// One "series seen" record read back from a saved or synced map.
import type { SeriesSeenEntry } from "../library/types";

const isCount = (value: unknown) => Number.isSafeInteger(value) && (value as number) >= 0;

/** A valid entry, or null: positive `modified` and `at`, counts non-negative, `baseline` only when true. */
export function parseSeriesSeenEntry(value: unknown): SeriesSeenEntry | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { modified, seasons, episodes, at, baseline } = value as Record<string, unknown>;
  if (!Number.isSafeInteger(modified) || (modified as number) <= 0) return null;
  if (typeof at !== "number" || !Number.isFinite(at) || at <= 0) return null;
  const entry: SeriesSeenEntry = { modified: modified as number, at };
  if (seasons !== undefined) {
    if (!isCount(seasons)) return null;
    entry.seasons = seasons as number;
  }
  if (episodes !== undefined) {
    if (!isCount(episodes)) return null;
    entry.episodes = episodes as number;
  }
  if (baseline === true) entry.baseline = true;
  return entry;
}
