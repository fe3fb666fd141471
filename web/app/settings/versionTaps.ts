// The hidden gesture of the about box: seven taps within four seconds.

const VERSION_TAPS = 7;
export const VERSION_TAP_WINDOW_MS = 4000;

/** The taps to keep after one at `now`, and whether this one completes the gesture. */
export function recordVersionTap(
  times: readonly number[],
  now: number,
): { times: number[]; open: boolean } {
  const kept = times.filter((at) => now - at < VERSION_TAP_WINDOW_MS);
  kept.push(now);
  if (kept.length >= VERSION_TAPS) return { times: [], open: true };
  return { times: kept, open: false };
}
