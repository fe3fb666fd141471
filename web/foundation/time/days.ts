// Local calendar days: their start, and how many days a time lies from today.

export const DAY_MS = 86_400_000;

/** Local midnight of today plus `n` calendar days, in milliseconds (the day's first instant
 * where a change of time skips midnight). */
export function dayStart(n: number, now: number = Date.now()): number {
  const today = new Date(now);
  return new Date(today.getFullYear(), today.getMonth(), today.getDate() + n).getTime();
}

/** The local calendar date as a day count, free of the day's length. */
function dayNumber(date: Date): number {
  return Date.UTC(date.getFullYear(), date.getMonth(), date.getDate()) / DAY_MS;
}

/**
 * Calendar days from today to the local date of a time in seconds: 0 today, 1 tomorrow, −1
 * yesterday. Dates are compared, not elapsed milliseconds: a day when clocks go forward is
 * shorter than 24 hours.
 */
export function dayOffset(seconds: number, now: number = Date.now()): number {
  return dayNumber(new Date(seconds * 1000)) - dayNumber(new Date(now));
}
