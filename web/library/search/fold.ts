// The search fold: the words of a text in lower case, without accents and ligatures.
import { titleSearchKey } from "../../catalog/titleTags";

const MIN_QUERY_CHARS = 2;

const LIGATURES = /[œæß]/g;
const LIGATURE_FOLD: Readonly<Record<string, string>> = { œ: "oe", æ: "ae", ß: "ss" };

function foldLigatures(text: string): string {
  return text.replace(LIGATURES, (c) => LIGATURE_FOLD[c]);
}

// A word of lone combining marks folds to nothing; its spaces must not stay doubled.
function tidySpaces(text: string): string {
  if (!text.includes("  ") && text[0] !== " " && text[text.length - 1] !== " ") return text;
  return text.split(" ").filter(Boolean).join(" ");
}

/** Lower case, no accents, no ligatures, words joined by single spaces. */
export function foldKey(key: string): string {
  return tidySpaces(foldLigatures(key));
}

export function foldQuery(text: unknown): string {
  return foldKey(titleSearchKey(text));
}

export function isSearchable(text: unknown): boolean {
  let letters = 0;
  const folded = foldQuery(text);
  for (let i = 0; i < folded.length; i++) {
    if (folded.charCodeAt(i) !== 32 && ++letters >= MIN_QUERY_CHARS) return true;
  }
  return false;
}

// Providers divide their lists with names such as "----- SPORT -----" or "═══".
const SEPARATOR_RUN = /([-=_~*#\u2500\u2501\u2550\u25ac])\1\1/u;

export function isSeparatorName(name: unknown): boolean {
  return typeof name === "string" && SEPARATOR_RUN.test(name);
}

/** The first `max` code points of a text, never half of a pair of surrogates. */
export function cutToCodePoints(text: string, max: number): string {
  if (text.length <= max) return text;
  let units = 0;
  let points = 0;
  while (units < text.length && points < max) {
    const c = text.charCodeAt(units);
    units += c >= 0xd800 && c <= 0xdbff && units + 1 < text.length ? 2 : 1;
    points++;
  }
  return text.slice(0, units);
}

/** The text without its last code point. */
export function dropLastCodePoint(text: string): string {
  if (text.length === 0) return text;
  const last = text.charCodeAt(text.length - 1);
  const before = text.length > 1 ? text.charCodeAt(text.length - 2) : 0;
  const pair = last >= 0xdc00 && last <= 0xdfff && before >= 0xd800 && before <= 0xdbff;
  return text.slice(0, text.length - (pair ? 2 : 1));
}
