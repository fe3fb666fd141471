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

/** What /\s/ matches, by code unit. */
export function isWhiteSpace(c: number): boolean {
  if (c < 128) return c === 32 || (c >= 9 && c <= 13);
  return (
    c === 0xa0 ||
    c === 0x1680 ||
    (c >= 0x2000 && c <= 0x200a) ||
    c === 0x2028 ||
    c === 0x2029 ||
    c === 0x202f ||
    c === 0x205f ||
    c === 0x3000 ||
    c === 0xfeff
  );
}

const isDigit = (c: number) => c >= 48 && c <= 57;

/** "19xx" or "20xx" after optional white space and before a non-digit or the end. */
function leadingYear(text: string): number | undefined {
  let i = 0;
  while (i < text.length && isWhiteSpace(text.charCodeAt(i))) i++;
  if (i + 4 > text.length) return undefined;
  const a = text.charCodeAt(i);
  const b = text.charCodeAt(i + 1);
  if (!((a === 49 && b === 57) || (a === 50 && b === 48))) return undefined;
  const c = text.charCodeAt(i + 2);
  const d = text.charCodeAt(i + 3);
  if (!isDigit(c) || !isDigit(d) || (i + 4 < text.length && isDigit(text.charCodeAt(i + 4))))
    return undefined;
  return yearNumber(text, i);
}

/** The year of the four characters "19xx" or "20xx" at `at`. */
function yearNumber(text: string, at: number): number {
  const century = text.charCodeAt(at) === 49 ? 1900 : 2000;
  return century + (text.charCodeAt(at + 2) - 48) * 10 + (text.charCodeAt(at + 3) - 48);
}

const ANY_YEAR = /(?<!\d)(?:19|20)\d\d(?!\d)/;

/** A year number from a number, a year token or a text starting with a year (*2019-05-01*). */
export function yearValue(value: unknown): number | undefined {
  if (typeof value === "number" && value >= 1900 && value < 2100) return Math.trunc(value);
  if (value === null || value === undefined) return undefined;
  if (typeof value === "string" && isYearToken(value)) return yearNumber(value, 0);
  return leadingYear(typeof value === "string" ? value : String(value));
}

/** `yearValue` as text, else the first free-standing 19xx or 20xx of a text. */
export function yearOf(value: unknown): string | undefined {
  const year = yearValue(value);
  if (year !== undefined) return String(year);
  if (typeof value !== "string") return undefined;
  const m = ANY_YEAR.exec(value);
  return m ? m[0] : undefined;
}
