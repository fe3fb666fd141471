// Small title helpers shared by the catalogue, the search and the player:
// the search and matching forms of a title, its name sort key, and the
// player title of an episode.

import { stripTitleTags } from "./titleDisplay";

const LEADING_TAG = /^\s*(?:\|[A-Za-z]{2,4}\|\s*|\[[A-Za-z]{2,4}\]\s*|[A-Za-z]{2,3}\s*[-:|]\s*)/;
const BRACKETED_YEAR = /\s*\((?:19|20)\d\d\)\s*/g;
const TAG_WORDS =
  /(?<![\p{L}\p{N}_])(?:4K|UHD|2160p|1080p|720p|FHD|HD|SD|MULTI|VOSTFR|VOST|TRUEFRENCH|VFF|VFQ|VF|VO|HDR10|HDR)(?![\p{L}\p{N}_])/giu;
const EMPTY_BRACKETS = /[([]\s*[)\]]/g;
const TRAILING_SEPARATORS = /[\s|:–-]+$/;

/** A provider title cleaned for a title search: no leading tag, bracketed year or quality words. */
export function tmdbSearchTitle(title: unknown): string {
  const text = typeof title === "string" ? title : "";
  return text
    .replace(LEADING_TAG, "")
    .replace(BRACKETED_YEAR, " ")
    .replace(TAG_WORDS, " ")
    .replace(EMPTY_BRACKETS, " ")
    .replace(TRAILING_SEPARATORS, "")
    .replace(/\s+/g, " ")
    .trim();
}

const COMBINING_MARKS = /[\u0300-\u036f]/g;

/** The matching key of a title: plain lower-case a-z and digits. */
export function titleMatchKey(title: unknown): string {
  return tmdbSearchTitle(title)
    .normalize("NFD")
    .replace(COMBINING_MARKS, "")
    .toLowerCase()
    .replace(/&/g, " and ")
    .replace(/[^a-z0-9]+/g, " ")
    .trim();
}

// Letters of any script but Latin.
const NON_LATIN_LETTER = /[^\P{L}\p{Script=Latin}]/u;

/**
 * Key for sorting by name. The matching key keeps only a-z and digits, which
 * leaves Arabic, Cyrillic, Greek or CJK titles empty (or reduced to a stray
 * number); those keep their own letters so the collator can order them.
 */
export function titleSortKey(title: unknown): string {
  const cleaned = tmdbSearchTitle(title);
  if (!NON_LATIN_LETTER.test(cleaned)) return titleMatchKey(cleaned);
  return cleaned
    .normalize("NFC")
    .toLowerCase()
    .replace(/&/g, " and ")
    .replace(/[^\p{L}\p{M}\p{N}]+/gu, " ")
    .trim();
}

/** Name sort key of a catalogue item: the sort key of its display title. */
export function nameSortKey(item: { name?: unknown }): string {
  return titleSortKey(stripTitleTags(item.name));
}

const collators = new Map<string, Intl.Collator>();

/** The collator that orders name sort keys in the interface language. */
export function nameCollator(locale: string): Intl.Collator {
  let collator = collators.get(locale);
  if (!collator) {
    collator = new Intl.Collator(locale);
    collators.set(locale, collator);
  }
  return collator;
}

const EPISODE_CODE = /(?<![\p{L}\p{N}_])s\d+\s*e\d+(?![\p{L}\p{N}_])/iu;

/**
 * The player's title of an episode: "<series> · S<season> E<number> · <title>", or
 * "<series> · <title>" when the title has its own code.
 */
export function episodeTitle(
  series: { name?: unknown },
  episode: { season?: unknown; number?: unknown; title?: unknown },
): string {
  const name = typeof series.name === "string" ? series.name : "";
  const title = typeof episode.title === "string" ? episode.title.trim() : "";
  if (EPISODE_CODE.test(title)) return `${name} · ${title}`;
  const code = `S${String(episode.season ?? "")} E${String(episode.number ?? "")}`;
  return title ? `${name} · ${code} · ${title}` : `${name} · ${code}`;
}
