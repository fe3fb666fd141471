// Provider titles read into their title key, written year and tags, with the
// word list where a caller keeps it; search keys; the tags of a category and of
// an item. The catalogue worker runs this same code, so both threads group
// identically.

import { boundedSet } from "./boundedCache";
import { categoryLanguage } from "./categoryLanguages";
import { foldWord } from "./titleFold";
import { readTitle, type FoundTags } from "./titleParse";
import {
  applyTitleTag,
  emptyTitleTags,
  type TitleTags,
  type VersionLanguage,
  type VersionTags,
} from "./titleTagWords";
import { isTitleWordChar, scanTokens, tokenizeTitle, type TitleToken } from "./titleTokens";

export { foldWord } from "./titleFold";

interface ParsedTitle {
  key: string;
  /** The year written in the title as a year tag; never the known year itself. */
  year?: number;
  found: TitleTags;
}

interface TitleWords {
  words: TitleToken[];
  /** Index of the first word after the leading tags. */
  lead: number;
}

/** The found tags as a `TitleTags` of its own, with its fields in the order they were found. */
function titleTagsOf(found: FoundTags): TitleTags {
  const tags: TitleTags = { quality: found.quality, strong: found.strong.slice() };
  if (found.hdrFirst && found.hdr) tags.hdr = found.hdr;
  if (found.weak !== undefined) tags.weak = found.weak;
  if (!found.hdrFirst && found.hdr) tags.hdr = found.hdr;
  return tags;
}

/** The word list after the tag passes, without the key: all a display span needs. */
export function parseTitleWords(title: unknown): TitleWords {
  const r = readTitle(title, undefined, false);
  return { words: scanTokens(r.scan), lead: r.lead };
}

export function parseTitle(title: unknown, knownYear?: number): ParsedTitle {
  const r = readTitle(title, knownYear);
  const found = titleTagsOf(r.found);
  return r.year === undefined ? { key: r.key, found } : { key: r.key, year: r.year, found };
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
  return TAG_TABLE[(quality * HDR_KINDS.length + h) * LANGUAGES.length + languageIndex(language)];
}

/** The position in LANGUAGES (kept in its order); 0, none, for anything else. */
function languageIndex(language: string | undefined): number {
  switch (language) {
    case "fr":
      return 1;
    case "vostfr":
      return 2;
    case "multi":
      return 3;
    case "vo":
      return 4;
    case "de":
      return 5;
    case "it":
      return 6;
    case "en":
      return 7;
  }
  return 0;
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
