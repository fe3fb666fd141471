// Merging what of each series a viewer has seen, capped at 300 entries.
import type { SeriesSeenEntry } from "./seriesSeenTypes";

export const maxSeriesSeen = 300;

function incomingWins(current: SeriesSeenEntry | undefined, incoming: SeriesSeenEntry): boolean {
  if (!current) return true;
  if (!!current.baseline !== !!incoming.baseline) return !incoming.baseline;
  return incoming.at > current.at;
}

/** The merged map; the current map itself when nothing changed. */
export function mergeSeriesSeen(
  current: Record<string, SeriesSeenEntry>,
  incoming: Record<string, SeriesSeenEntry>,
  keep: ReadonlySet<string> = new Set(),
): Record<string, SeriesSeenEntry> {
  let merged: Record<string, SeriesSeenEntry> | undefined;
  for (const key of Object.keys(incoming)) {
    const mine = Object.hasOwn(current, key) ? current[key] : undefined;
    if (!incomingWins(mine, incoming[key])) continue;
    merged ??= { ...current };
    merged[key] = incoming[key];
  }
  if (!merged) return current;
  const keys = Object.keys(merged);
  if (keys.length <= maxSeriesSeen) return merged;
  const all = merged;
  keys.sort((a, b) => Number(keep.has(b)) - Number(keep.has(a)) || all[b].at - all[a].at);
  const kept = new Set(keys.slice(0, maxSeriesSeen));
  const out: Record<string, SeriesSeenEntry> = {};
  for (const key of Object.keys(all)) if (kept.has(key)) out[key] = all[key];
  const same =
    Object.keys(current).length === kept.size &&
    Object.keys(current).every((k) => kept.has(k) && out[k] === current[k]);
  return same ? current : out;
}
