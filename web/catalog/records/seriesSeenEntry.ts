// One "series seen" record read back from a saved or synced map.
import type { SeriesSeenEntry } from "./seriesSeenTypes";

const isCount = (value: unknown) => Number.isSafeInteger(value) && (value as number) >= 0;

/** A valid entry, or null: positive `modified` and `at`; bad counts left out; `baseline` if true. */
export function parseSeriesSeenEntry(value: unknown): SeriesSeenEntry | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { modified, seasons, episodes, at, baseline } = value as Record<string, unknown>;
  if (!Number.isSafeInteger(modified) || (modified as number) <= 0) return null;
  if (typeof at !== "number" || !Number.isFinite(at) || at <= 0) return null;
  const entry: SeriesSeenEntry = { modified: modified as number, at };
  // A count that cannot be read is left out: the entry still says the series was seen.
  if (isCount(seasons)) entry.seasons = seasons as number;
  if (isCount(episodes)) entry.episodes = episodes as number;
  if (baseline === true) entry.baseline = true;
  return entry;
}
