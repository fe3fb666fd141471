// The replay day list's arithmetic: days of a listing, the day and programme it opens on,
// the rows a television shows at once, and the day titles.
import type { Programme } from "../../catalog/types";
import { dayOffset } from "../../foundation/time/days";

export const REPLAY_MAX_AGE_MS = 60_000;

const pad = (n: number) => String(n);

/** The local day of a date as "<year>-<month from 0>-<day>", for comparing days only. */
function localDayKey(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth())}-${pad(date.getDate())}`;
}

function dayKey(seconds: number): string {
  return localDayKey(new Date(seconds * 1000));
}

export const hasRecording = (p: Programme, now: number) =>
  p.has_archive === true && p.start_timestamp <= now;
export const isOnNow = (p: Programme, now: number) =>
  p.start_timestamp <= now && now < p.stop_timestamp;
export const isUpcoming = (p: Programme, now: number) => p.start_timestamp > now;

/** The programmes worth listing: recordings, and on touch devices what has not ended. */
export function replayProgrammes(
  list: readonly Programme[],
  touch: boolean,
  now: number,
): Programme[] {
  return list.filter((p) => hasRecording(p, now) || (touch && p.stop_timestamp > now));
}

/** Programmes grouped by the local day of their start, newest day first. */
export function replayDays(list: readonly Programme[]): Programme[][] {
  const days: Programme[][] = [];
  let last = "";
  for (const p of list) {
    const key = dayKey(p.start_timestamp);
    if (key !== last || days.length === 0) {
      days.push([]);
      last = key;
    }
    days[days.length - 1].push(p);
  }
  return days.reverse();
}

/** Today's group, else the newest day. */
export function openingDay(days: readonly Programme[][], nowMs: number): number {
  const today = days.findIndex((d) => d.length > 0 && dayOffset(d[0].start_timestamp, nowMs) === 0);
  return today >= 0 ? today : 0;
}

/** On touch the programme on now; else the last with a recording; else the first. */
export function openingProgramme(day: readonly Programme[], touch: boolean, now: number): number {
  if (touch) {
    const on = day.findIndex((p) => isOnNow(p, now));
    if (on >= 0) return on;
  }
  for (let i = day.length - 1; i >= 0; i--) if (hasRecording(day[i], now)) return i;
  return 0;
}

/** How many rows the television list shows at once. */
export function replayListRows(windowHeight: number, rootFontSize: number): number {
  const fit = Math.floor(((0.9 * windowHeight) / rootFontSize - 9.75) / 2.75);
  return Math.max(3, Math.min(9, Number.isFinite(fit) ? fit : 3));
}

/** The first row shown, keeping the selection in the middle where it can. */
export function replayWindowStart(selected: number, rows: number, count: number): number {
  return Math.max(0, Math.min(selected - Math.floor(rows / 2), count - rows));
}

interface DayWords {
  today: string;
  yesterday: string;
  tomorrow: string;
}

/** Today, yesterday or tomorrow by calendar day, else the long date with a capital. */
export function replayDayTitle(
  firstStart: number,
  words: DayWords,
  locale: string,
  nowMs: number = Date.now(),
): string {
  const offset = dayOffset(firstStart, nowMs);
  if (offset === 0) return words.today;
  if (offset === -1) return words.yesterday;
  if (offset === 1) return words.tomorrow;
  const text = new Intl.DateTimeFormat(locale, {
    weekday: "long",
    day: "numeric",
    month: "long",
  }).format(new Date(firstStart * 1000));
  return text.charAt(0).toLocaleUpperCase(locale) + text.slice(1);
}
