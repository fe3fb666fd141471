// The programmes of a channel while watching it: the one at a moment, before and after it,
// and whether it may be replayed. Times in seconds.
import type { Programme } from "../../catalog/types";
import { appStore } from "../../household/state/store";
import { cachedArchive, loadArchive } from "../../catalog/guide/archiveCache";

/** Slack between one programme's stop and the next one's start; least age of a replay. */
export const PROGRAMME_TOLERANCE_S = 60;
/** A time-shifted running programme that stops before this is not offered yet. */
export const REPLAY_MIN_PLAYED_S = 5;
/** A catch-up stream that played this long restarts where it broke. */
export const REPLAY_RESTART_MIN_S = 30;

export function programmeAt(list: readonly Programme[], t: number): Programme | undefined {
  return list.find((p) => p.start_timestamp <= t && t < p.stop_timestamp);
}

export function programmeBefore(list: readonly Programme[], t: number): Programme | undefined {
  let best: Programme | undefined;
  for (const p of list) {
    if (p.start_timestamp >= t || p.stop_timestamp > t + PROGRAMME_TOLERANCE_S) continue;
    if (!best || p.start_timestamp > best.start_timestamp) best = p;
  }
  return best;
}

export function programmeAfter(list: readonly Programme[], t: number): Programme | undefined {
  let best: Programme | undefined;
  for (const p of list) {
    if (p.start_timestamp < t - PROGRAMME_TOLERANCE_S || p.stop_timestamp <= t) continue;
    if (!best || p.start_timestamp < best.start_timestamp) best = p;
  }
  return best;
}

/** The listing, then the guide's programmes at starts the listing lacks, sorted by start. */
export function mergeProgrammes(
  listing: readonly Programme[],
  guide: readonly Programme[],
): Programme[] {
  const starts = new Set(listing.map((p) => p.start_timestamp));
  const merged = [...listing, ...guide.filter((p) => !starts.has(p.start_timestamp))];
  // Array sort is stable: ties keep the listing first.
  return merged.sort((a, b) => a.start_timestamp - b.start_timestamp);
}

function shortGuide(channelId: number): readonly Programme[] {
  return appStore.getState().epgData[String(channelId)]?.events ?? [];
}

export async function loadProgrammes(channelId: number): Promise<Programme[]> {
  let listing: readonly Programme[] = [];
  try {
    listing = await loadArchive(channelId);
  } catch {
    // A failed listing leaves the short guide.
  }
  return mergeProgrammes(listing, shortGuide(channelId));
}

export function cachedProgrammes(channelId: number): Programme[] {
  return mergeProgrammes(cachedArchive(channelId) ?? [], shortGuide(channelId));
}

export const isRunning = (programme: Programme, t: number) => programme.stop_timestamp > t;

export function isReplayable(
  programme: Programme | undefined,
  now: number,
): programme is Programme {
  return (
    !!programme &&
    programme.start_timestamp <= now - PROGRAMME_TOLERANCE_S &&
    programme.has_archive !== false
  );
}
