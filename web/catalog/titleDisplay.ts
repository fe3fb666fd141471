// The display form of a provider title: without leading and trailing tags,
// provider codes and years; tags inside the title stay.

import { parseTitleWords } from "./titleTags";

export type TitleKind = "movie" | "series" | "live";

const CODES = "NETFLIX|NFX|NF|AMZN|AMZ|DSNP|HMAX|ATVP|ARA|AR|ESP|ES|LAT|PT|TR|NL|PL";
const LEADING_CODES = new RegExp(`^\\s*(?:\\|(?:${CODES})\\|\\s*|(?:${CODES})\\s*[-–|:]\\s*)+`);
const BRACKETED_CODES = new RegExp(`\\s*[([](?:${CODES})[)\\]]`, "g");

/** Removes streaming-service and language codes that providers put around titles. */
function stripProviderCodes(text: string, kind: TitleKind): string {
  let out = text.replace(LEADING_CODES, "");
  if (kind !== "live") out = out.replace(BRACKETED_CODES, "");
  return out.trim() ? out : text;
}

const OPENING_MARKS = new Set(["(", "[", "{", "«", "“", "‘", "¿", "¡", '"', "'"]);
const CLOSING_MARKS = new Set([")", "]", "}", "»", "”", "’", "!", "?", ".", "…", '"', "'"]);

function displaySpan(text: string, kind: TitleKind): string {
  const { words, lead } = parseTitleWords(text);
  if (lead >= words.length) return text.trim();
  let start = words[lead].start;
  while (start > 0 && OPENING_MARKS.has(text[start - 1])) start--;
  if (kind === "live") return text.slice(start).trim();
  let last = words.length - 1;
  while (last > lead && words[last].used) last--;
  let end = words[last].end;
  while (end < text.length && CLOSING_MARKS.has(text[end])) end++;
  const span = text.slice(start, end).trim();
  return span || text.trim();
}

/** The title as shown and sorted by name; live names keep everything after their leading tags. */
export function stripTitleTags(title: unknown, kind: TitleKind = "movie"): string {
  const text =
    typeof title === "string" ? title : title === null || title === undefined ? "" : String(title);
  return stripProviderCodes(displaySpan(stripProviderCodes(text, kind), kind), kind);
}
