// Readers of The Movie Database's answers, which are outside input: a wrong type counts as absent.

export type Json = Record<string, unknown>;

export function record(value: unknown): Json | undefined {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Json)
    : undefined;
}

export function records(value: unknown): Json[] {
  if (!Array.isArray(value)) return [];
  const out: Json[] = [];
  for (const item of value) {
    const r = record(item);
    if (r) out.push(r);
  }
  return out;
}

/** A non-empty text after trimming, else absent. */
export function text(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const s = value.trim();
  return s === "" ? undefined : s;
}

/** A TMDB id: a positive whole number (or its decimal digits), else absent. */
export function tmdbId(value: unknown): number | undefined {
  const n =
    typeof value === "number"
      ? value
      : typeof value === "string" && /^[0-9]{1,16}$/.test(value)
        ? Number(value)
        : NaN;
  return Number.isSafeInteger(n) && n > 0 ? n : undefined;
}

export const DAY_DATE = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;

/** The year of a "YYYY..." date text as text, else absent. */
export function yearText(value: unknown): string | undefined {
  return typeof value === "string" && /^[0-9]{4}/.test(value) && value.slice(0, 4) !== "0000"
    ? value.slice(0, 4)
    : undefined;
}
