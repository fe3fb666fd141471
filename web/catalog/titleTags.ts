// Reads a provider title into its title key, written year and tags. The
// catalogue worker runs this same code, so both threads group identically.

import { boundedSet } from "./boundedCache";
import { categoryLanguage } from "./categoryLanguages";
import {
  addTitleTags,
  applyTitleTag,
  emptyTitleTags,
  type TitleTags,
  type VersionLanguage,
  type VersionTags,
} from "./titleTagWords";
import { isTitleWordChar, tokenizeTitle, type TitleToken } from "./titleTokens";
import { isYearToken } from "./titleYears";

export interface ParsedTitle {
  key: string;
  /** The year written in the title as a year tag; never the known year itself. */
  year?: number;
  found: TitleTags;
}

export interface ParsedTitleFull extends ParsedTitle {
  words: TitleToken[];
  /** Index of the first word after the leading tags. */
  lead: number;
  text: string;
}

const FOLD_CACHE_LIMIT = 20_001; // emptied once it holds more than 20,000
const foldCache = new Map<string, string>();
const COMBINING_MARKS = /[\u0300-\u036f]/g;

/** Lower case; a word with a character above 127 also loses its accents. */
export function foldWord(word: string): string {
  const hit = foldCache.get(word);
  if (hit !== undefined) return hit;
  let folded = word.toLowerCase();
  for (let i = 0; i < folded.length; i++) {
    if (folded.charCodeAt(i) > 127) {
      folded = folded.normalize("NFD").replace(COMBINING_MARKS, "");
      break;
    }
  }
  return boundedSet(foldCache, FOLD_CACHE_LIMIT, word, folded);
}

type Gap = "separator" | "spaces" | "other";

function gapKind(text: string, from: number, to: number): Gap {
  let spaces = true;
  for (let p = from; p < to; p++) {
    const c = text.charCodeAt(p);
    if (c === 124 || c === 58) return "separator"; // | :
    if ((c === 45 || c === 0x2013) && (p + 1 >= text.length || text.charCodeAt(p + 1) === 32)) {
      return "separator";
    }
    if (c !== 32) spaces = false;
  }
  return spaces ? "spaces" : "other";
}

/** Whether the text before a trailing year ends in "-", "–", "|" or ":" (then white space). */
function endsWithYearSeparator(text: string, from: number, to: number): boolean {
  let p = to - 1;
  while (p >= from && /\s/.test(text[p])) p--;
  if (p < from) return false;
  const c = text.charCodeAt(p);
  return c === 45 || c === 0x2013 || c === 124 || c === 58;
}

function bracketPass(
  words: TitleToken[],
  brackets: ReturnType<typeof tokenizeTitle>["brackets"],
  found: TitleTags,
) {
  let year: number | undefined;
  for (const group of brackets) {
    const size = group.end - group.first;
    if (!group.closed || size === 0 || size > 4) continue;
    let leading = true;
    for (let i = 0; i < group.first; i++) {
      if (!words[i].used) {
        leading = false;
        break;
      }
    }
    const scratch = emptyTitleTags();
    let groupYear: number | undefined;
    let all = true;
    for (let i = group.first; i < group.end; i++) {
      const w = words[i];
      if (isYearToken(w.text)) {
        if (groupYear === undefined) groupYear = Number(w.text);
      } else if (!applyTitleTag(w.text, w.upper, scratch, leading ? "weak" : "strong")) {
        all = false;
        break;
      }
    }
    if (!all) continue;
    addTitleTags(found, scratch);
    if (year === undefined) year = groupYear;
    for (let i = group.first; i < group.end; i++) words[i].used = true;
  }
  return year;
}

function prefixPass(text: string, words: TitleToken[], found: TitleTags): void {
  let f = 0;
  while (f < words.length && words[f].used) f++;
  for (let b = f; b <= f + 2 && b + 1 < words.length; b++) {
    const gap = gapKind(text, words[b].end, words[b + 1].start);
    if (gap !== "separator") {
      if (gap === "other" || words[b + 1].used) return;
      continue;
    }
    const scratch = emptyTitleTags();
    for (let i = f; i <= b; i++) {
      if (!applyTitleTag(words[i].text, words[i].upper, scratch, "weak")) return;
    }
    addTitleTags(found, scratch);
    for (let i = f; i <= b; i++) words[i].used = true;
    return;
  }
}

function trailingPass(
  text: string,
  words: TitleToken[],
  found: TitleTags,
  reference: number | undefined,
) {
  let year: number | undefined;
  let left = 0;
  for (const w of words) if (!w.used) left++;
  for (let i = words.length - 1; i >= 0 && left > 1; i--) {
    const w = words[i];
    if (w.used) continue;
    if (isYearToken(w.text)) {
      const value = Number(w.text);
      const from = i > 0 ? words[i - 1].end : 0;
      if (value !== reference && !endsWithYearSeparator(text, from, w.start)) break;
      if (year === undefined) year = value;
    } else if (!applyTitleTag(w.text, w.upper, found, "strong")) {
      break;
    }
    w.used = true;
    left--;
  }
  return year;
}

function parse(title: unknown, knownYear: number | undefined, withKey: boolean): ParsedTitleFull {
  const text =
    typeof title === "string" ? title : title === null || title === undefined ? "" : String(title);
  const { words, brackets } = tokenizeTitle(text);
  const found = emptyTitleTags();
  const bracketYear = bracketPass(words, brackets, found);
  prefixPass(text, words, found);
  let lead = 0;
  while (lead < words.length && words[lead].used) lead++;
  const trailingYear = trailingPass(text, words, found, knownYear ?? bracketYear);
  return {
    key: withKey ? keyOf(words, found) : "",
    year: bracketYear ?? trailingYear,
    found,
    words,
    lead,
    text,
  };
}

/** The unconsumed words, folded; quality, HDR and audio words among them are recorded and left out. */
function keyOf(words: readonly TitleToken[], found: TitleTags): string {
  let key = "";
  for (const w of words) {
    if (w.used || applyTitleTag(w.text, w.upper, found, "title")) continue;
    const folded = foldWord(w.text);
    key = key ? key + " " + folded : folded;
  }
  return key;
}

export function parseTitleFull(title: unknown, knownYear?: number): ParsedTitleFull {
  return parse(title, knownYear, true);
}

/** The word list after the tag passes, without the key: all a display span needs. */
export function parseTitleWords(title: unknown): Pick<ParsedTitleFull, "words" | "lead"> {
  return parse(title, undefined, false);
}

export function parseTitle(title: unknown, knownYear?: number): ParsedTitle {
  const { key, year, found } = parse(title, knownYear, true);
  return year === undefined ? { key, found } : { key, year, found };
}

/** Every word of a free text, lower-case and without accents; no tag removed. */
export function titleSearchKey(title: unknown): string {
  const text =
    typeof title === "string" ? title : title === null || title === undefined ? "" : String(title);
  let key = "";
  let i = 0;
  while (i < text.length) {
    if (!isTitleWordChar(text.charCodeAt(i))) {
      i++;
      continue;
    }
    const start = i;
    while (i < text.length && isTitleWordChar(text.charCodeAt(i))) i++;
    const folded = foldWord(text.slice(start, i));
    key = key ? key + " " + folded : folded;
  }
  return key;
}

const CATEGORY_TAGS_LIMIT = 5_001; // emptied once it holds more than 5,000
const categoryTagCache = new Map<string, TitleTags>();
const WEAK_CATEGORY_LANGUAGES = new Set<string>(["fr", "de", "it", "en"]);

/** Tags of a category name (shared, cached: do not change the result). */
export function categoryTags(categoryName: unknown): TitleTags {
  const name = typeof categoryName === "string" ? categoryName : "";
  const hit = categoryTagCache.get(name);
  if (hit) return hit;
  const tags = emptyTitleTags();
  for (const w of tokenizeTitle(name).words) applyTitleTag(w.text, w.upper, tags, "title");
  const language = categoryLanguage(name);
  if (language && WEAK_CATEGORY_LANGUAGES.has(language)) tags.weak = language as VersionLanguage;
  return boundedSet(categoryTagCache, CATEGORY_TAGS_LIMIT, name, tags);
}

export function collapseLanguages(list: readonly VersionLanguage[]): VersionLanguage | undefined {
  if (list.length === 0) return undefined;
  if (list.includes("vostfr")) return "vostfr";
  if (list.includes("multi")) return "multi";
  for (let i = 1; i < list.length; i++) if (list[i] !== list[0]) return "multi";
  return list[0];
}

const HDR_KINDS = [undefined, "HDR", "DV"] as const;
const LANGUAGES = [undefined, "fr", "vostfr", "multi", "vo", "de", "it", "en"] as const;

// Every item of a catalogue gets tags; there are only 120 distinct ones, so
// they are shared, frozen objects.
const TAG_TABLE: readonly VersionTags[] = (() => {
  const table: VersionTags[] = [];
  for (let q = 0; q <= 4; q++) {
    for (const hdr of HDR_KINDS) {
      for (const language of LANGUAGES) {
        const tags: VersionTags = { quality: q as VersionTags["quality"] };
        if (hdr) tags.hdr = hdr;
        if (language) tags.language = language;
        table.push(Object.freeze(tags));
      }
    }
  }
  return table;
})();

/** The shared tags object of these values. */
export function versionTagsOf(quality: number, hdr?: string, language?: string): VersionTags {
  const h = hdr === "HDR" ? 1 : hdr === "DV" ? 2 : 0;
  const l = language ? LANGUAGES.indexOf(language as VersionLanguage) : 0;
  return TAG_TABLE[(quality * HDR_KINDS.length + h) * LANGUAGES.length + (l < 0 ? 0 : l)];
}

export function mergeTitleTags(title: TitleTags, category: TitleTags): VersionTags {
  const language =
    collapseLanguages(title.strong) ??
    collapseLanguages(category.strong) ??
    title.weak ??
    category.weak;
  return versionTagsOf(title.quality || category.quality, title.hdr ?? category.hdr, language);
}

/** `VersionTags` of one item from its title and its category's name. */
export function titleTags(title: unknown, categoryName: unknown = ""): VersionTags {
  return mergeTitleTags(parseTitle(title).found, categoryTags(categoryName));
}
