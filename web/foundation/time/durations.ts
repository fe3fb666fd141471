// Programme and title durations: the provider's forms read as minutes, minutes shown as text.
import { shortTexts } from "./shortTexts";

/** "" for a missing, non-finite or non-positive value; else minutes, or hours and minutes. */
export function formatDuration(locale: string, minutes: number | null | undefined): string {
  if (typeof minutes !== "number" || !Number.isFinite(minutes) || minutes <= 0) return "";
  const m = Math.round(minutes);
  if (m < 60) return shortTexts.text(locale, "minutes", { n: m });
  const rest = m % 60;
  return shortTexts.text(locale, "hours", {
    h: Math.floor(m / 60),
    mm: String(rest).padStart(2, "0"),
    m: rest,
  });
}

const CLOCK = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/;
const HOURS = /^(\d+)\s*h\s*(\d+)?/i;
const DECIMAL = /^\d+(?:\.\d+)?$|^\.\d+$/;

const positive = (n: number) => (Number.isFinite(n) && n > 0 ? n : undefined);

/** Minutes from "1:30", "01:30:30", "2h 5", "2h", "95.5" or a number; undefined otherwise. */
export function parseDurationMinutes(value: unknown): number | undefined {
  if (typeof value === "number") return positive(value);
  if (typeof value !== "string") return undefined;
  const text = value.trim();
  if (text === "") return undefined;
  let m = CLOCK.exec(text);
  if (m) return positive(Number(m[1]) * 60 + Number(m[2]) + (m[3] ? Number(m[3]) / 60 : 0));
  m = HOURS.exec(text);
  if (m) return positive(Number(m[1]) * 60 + (m[2] ? Number(m[2]) : 0));
  return DECIMAL.test(text) ? positive(Number(text)) : undefined;
}
