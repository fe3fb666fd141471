// Readers for loosely typed provider values: servers send numbers as text,
// text as numbers, nulls and missing fields for anything.

export type Json = Record<string, unknown>;

export function isObject(value: unknown): value is Json {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A string, else absent. */
export function text(value: unknown): string | undefined {
  return typeof value === "string" ? value : undefined;
}

/** A string or a finite number as trimmed text; absent when empty. */
export function cleanText(value: unknown): string | undefined {
  let s: string;
  if (typeof value === "string") s = value;
  else if (typeof value === "number" && Number.isFinite(value)) s = String(value);
  else return undefined;
  s = s.trim();
  return s === "" ? undefined : s;
}

const DIGITS = /^[0-9]+$/;

/** A safe non-negative integer, given as a number or as decimal digits. */
export function count(value: unknown): number | undefined {
  if (typeof value === "number") {
    return Number.isSafeInteger(value) && value >= 0 ? value : undefined;
  }
  if (typeof value === "string" && DIGITS.test(value)) {
    const n = Number(value);
    return Number.isSafeInteger(n) ? n : undefined;
  }
  return undefined;
}

/** The text of a finite number, else absent. */
export function finiteNumberText(value: unknown): string | undefined {
  return typeof value === "number" && Number.isFinite(value) ? String(value) : undefined;
}

/** An address that begins with http:// or https:// in any case. */
export function isHttpAddress(value: string): boolean {
  return /^https?:\/\//i.test(value);
}
