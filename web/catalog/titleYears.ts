// Years as providers write them: in titles, in `year` fields, at the start of dates.

/** Exactly four characters, "19xx" or "20xx". */
export function isYearToken(word: string): boolean {
  if (word.length !== 4) return false;
  const a = word.charCodeAt(0);
  const b = word.charCodeAt(1);
  if (!((a === 49 && b === 57) || (a === 50 && b === 48))) return false;
  const c = word.charCodeAt(2);
  const d = word.charCodeAt(3);
  return c >= 48 && c <= 57 && d >= 48 && d <= 57;
}

const LEADING_YEAR = /^\s*((?:19|20)\d\d)(?!\d)/;
const ANY_YEAR = /(?<!\d)(?:19|20)\d\d(?!\d)/;

/** A year number from a number, a year token or a text starting with a year (*2019-05-01*). */
export function yearValue(value: unknown): number | undefined {
  if (typeof value === "number" && value >= 1900 && value < 2100) return Math.trunc(value);
  if (value === null || value === undefined) return undefined;
  if (typeof value === "string" && isYearToken(value)) return Number(value);
  const text = String(value);
  const m = LEADING_YEAR.exec(text);
  return m ? Number(m[1]) : undefined;
}

/** `yearValue` as text, else the first free-standing 19xx or 20xx of a text. */
export function yearOf(value: unknown): string | undefined {
  const year = yearValue(value);
  if (year !== undefined) return String(year);
  if (typeof value !== "string") return undefined;
  const m = ANY_YEAR.exec(value);
  return m ? m[0] : undefined;
}
