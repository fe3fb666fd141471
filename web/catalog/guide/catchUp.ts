// What is on at a time, whether a past programme can still be replayed, and where a
// catch-up request starts.
import type { LiveStream, Programme } from "../types";

export const DAY_SECONDS = 86_400;

const nowSeconds = () => Date.now() / 1000;

/** The first programme running at `t` (start included, stop excluded). */
export function currentProgramme(
  programmes: readonly Programme[] | null | undefined,
  t: number = nowSeconds(),
): Programme | undefined {
  if (!programmes) return undefined;
  for (const p of programmes) if (p.start_timestamp <= t && t < p.stop_timestamp) return p;
  return undefined;
}

type CatchUpChannel = Pick<LiveStream, "tv_archive" | "tv_archive_duration">;

/** The channel's catch-up length in days; 0 or less means no limit given. */
function archiveDays(channel: CatchUpChannel): number {
  const days = Number(channel.tv_archive_duration);
  return Number.isFinite(days) ? days : 0;
}

/** Whether a programme that started at `start` can be replayed from this channel at `now`. */
export function hasCatchUp(
  channel: CatchUpChannel,
  start: number,
  now: number = nowSeconds(),
): boolean {
  if (!(Number(channel.tv_archive) > 0)) return false;
  const days = archiveDays(channel);
  if (!(days > 0)) return true;
  return start >= now - days * DAY_SECONDS;
}

/** The end of a programme's catch-up window in seconds, or 0 when the channel gives no length. */
export function catchUpAvailableUntil(channel: CatchUpChannel, start: number): number {
  const days = archiveDays(channel);
  return days > 0 ? start + days * DAY_SECONDS : 0;
}

/**
 * A catch-up request starts on a whole minute at or before the wanted position; `offset` is the
 * programme time at which the delivered stream begins (from −59 up to the wanted offset).
 */
export function alignCatchUpStart(
  start: number,
  stop: number,
  wanted = 0,
): { begin: number; offset: number } {
  const counted = wanted > 0 && start + wanted < stop ? wanted : 0;
  const begin = Math.floor((start + counted) / 60) * 60;
  return { begin, offset: begin - start };
}
