// Quality and extra words in channel and category names (*Canal Nord FHD
// HEVC*, *FRANCE HD*): what is cut, what is left, and the matching key.

import { boundedSet } from "./boundedCache";
import { displayTitle } from "./displayTitles";

const CHANNEL_NAME_CACHE_MAX = 40_000;

type ChannelQuality = 0 | 1 | 2 | 3 | 4;

export interface ChannelNameParts {
  base: string;
  key: string;
  quality: ChannelQuality;
  /** Each once, in order of appearance. */
  extras: string[];
}

function table<V>(rows: [string, V][]): Map<string, V> {
  const m = new Map<string, V>();
  for (const [words, value] of rows) for (const w of words.split(" ")) m.set(w, value);
  return m;
}

const CHANNEL_QUALITY_WORDS: ReadonlyMap<string, ChannelQuality> = table<ChannelQuality>([
  ["8K 4K UHD 2160P 3840P", 4],
  ["FHD FULLHD 1080P 1080I", 3],
  ["HD 720P", 2],
  ["SD 576P 480P", 1],
]);

const CHANNEL_EXTRA_WORDS: ReadonlyMap<string, string> = table<string>([
  ["HEVC H265 X265", "HEVC"],
  ["H264 X264 AVC", "H264"],
  ["HDR HDR10", "HDR"],
  ["RAW", "RAW"],
  ["25FPS", "25 FPS"],
  ["50FPS", "50 FPS"],
  ["60FPS", "60 FPS"],
]);

const CHANNEL_COMPOUNDS: ReadonlyMap<string, string> = new Map([
  ["FULL HD", "FHD"],
  ["ULTRA HD", "UHD"],
  ["H 265", "H265"],
  ["H 264", "H264"],
  ["25 FPS", "25FPS"],
  ["50 FPS", "50FPS"],
  ["60 FPS", "60FPS"],
]);

export const CHANNEL_QUALITY_NAMES: readonly string[] = ["", "SD", "HD", "FHD", "4K"];

function isPrintableAscii(text: string): boolean {
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 32 || c > 126) return false;
  }
  return true;
}

/** Upper-case form of a word of a channel name, or "" when it can be no quality or extra word. */
export function channelWordForm(word: string): string {
  const normalised = isPrintableAscii(word) ? word : word.normalize("NFKC");
  const form = normalised.toUpperCase();
  if (form.length > 6) return "";
  // "hd" and "Hd" are ordinary words; "HD" and "4k" are not.
  if (normalised === word && word.length <= 2 && word !== form && !/\d/.test(word)) return "";
  return form;
}

const COMBINING_MARKS = /[\u0300-\u036f]/g;
const NOT_KEY_CHARS = /[^\p{L}\p{N}+]+/gu;

/** Matching key of a name: no accents, lower case, words joined by single spaces. */
export function channelNameKey(text: string): string {
  const plain = isPrintableAscii(text) ? text : text.normalize("NFKD").replace(COMBINING_MARKS, "");
  return plain.toLowerCase().replace(NOT_KEY_CHARS, " ").trim();
}

interface Word {
  start: number;
  end: number;
  form: string;
}

const LETTER_OR_NUMBER = /[\p{L}\p{N}]/u;

function isWordUnit(text: string, i: number): boolean {
  const c = text.charCodeAt(i);
  if (c < 128)
    return (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || c === 43;
  if (c >= 0xd800 && c <= 0xdfff) {
    const cp = text.codePointAt(c <= 0xdbff ? i : i - 1) ?? c;
    return LETTER_OR_NUMBER.test(String.fromCodePoint(cp));
  }
  return LETTER_OR_NUMBER.test(text[i]);
}

/** Runs of Unicode letters, numbers and "+", scanned by hand: this runs over every channel. */
function wordsOf(text: string): Word[] {
  const words: Word[] = [];
  let i = 0;
  while (i < text.length) {
    if (!isWordUnit(text, i)) {
      i++;
      continue;
    }
    const start = i;
    while (i < text.length && isWordUnit(text, i)) i++;
    const word = text.slice(start, i);
    // Forms longer than 6 are empty; only NFKC can shorten a non-ASCII word.
    const form = word.length > 6 && isPrintableAscii(word) ? "" : channelWordForm(word);
    words.push({ start, end: i, form });
  }
  return words;
}

/** The compound two words make, checking the text between them unless `loose`. */
function compoundAt(text: string, words: Word[], i: number, loose: boolean): string | undefined {
  const a = words[i];
  const b = words[i + 1];
  if (!b || !a.form || !b.form) return undefined;
  const joined = CHANNEL_COMPOUNDS.get(a.form + " " + b.form);
  if (!joined || loose) return joined;
  const between = text.slice(a.end, b.start);
  return between === "" || (between.length === 1 && /[\s.-]/.test(between)) ? joined : undefined;
}

interface Cuts {
  /** [start, end) of each word or compound cut, in order. */
  ranges: [number, number][];
  /** Per word: whether it was cut. */
  cut: boolean[];
  quality: ChannelQuality;
  extras: string[];
  nameWords: number;
}

function findCuts(text: string, words: Word[], withExtras: boolean): Cuts {
  const cuts: Cuts = {
    ranges: [],
    cut: new Array<boolean>(words.length).fill(false),
    quality: 0,
    extras: [],
    nameWords: 0,
  };
  for (let i = 0; i < words.length; i++) {
    const compound = compoundAt(text, words, i, false);
    const form = compound ?? words[i].form;
    const span = compound ? 2 : 1;
    const quality = CHANNEL_QUALITY_WORDS.get(form);
    const extra = withExtras ? CHANNEL_EXTRA_WORDS.get(form) : undefined;
    if (quality === undefined && extra === undefined) {
      // A compound that is neither (H 265 in a category name) is read word by word.
      cuts.nameWords++;
      continue;
    }
    if (quality !== undefined && quality > cuts.quality) cuts.quality = quality;
    if (extra !== undefined && !cuts.extras.includes(extra)) cuts.extras.push(extra);
    cuts.ranges.push([words[i].start, words[i + span - 1].end]);
    for (let k = 0; k < span; k++) cuts.cut[i + k] = true;
    i += span - 1;
  }
  return cuts;
}

function withoutRanges(
  text: string,
  ranges: readonly [number, number][],
  from = 0,
  to = text.length,
): string {
  let out = "";
  let at = from;
  for (const [start, end] of ranges) {
    if (end <= from || start >= to) continue;
    out += text.slice(at, Math.max(at, start));
    at = Math.max(at, end);
  }
  return out + text.slice(at, to);
}

const EMPTY_BRACKETS = /[([{]\s*[)\]}]/g;
const nameCache = new Map<string, ChannelNameParts>();

export function parseChannelName(name: unknown): ChannelNameParts {
  const text =
    typeof name === "string" ? name : name === null || name === undefined ? "" : String(name);
  const hit = nameCache.get(text);
  if (hit) return hit;
  const cuts = findCuts(text, wordsOf(text), true);
  let parts: ChannelNameParts;
  if (cuts.ranges.length === 0 || cuts.nameWords === 0) {
    // A name made of quality words only ("HD") is a name.
    parts = { base: displayTitle(text, "live"), key: channelNameKey(text), quality: 0, extras: [] };
  } else {
    const rest = withoutRanges(text, cuts.ranges)
      .replace(EMPTY_BRACKETS, " ")
      .replace(/\|\s*\|/g, "|")
      .replace(/\s+/g, " ")
      .replace(/[\s|:/·,.-]+$/, "")
      .trim();
    parts = {
      base: displayTitle(rest, "live"),
      key: channelNameKey(rest),
      quality: cuts.quality,
      extras: cuts.extras,
    };
  }
  return boundedSet(nameCache, CHANNEL_NAME_CACHE_MAX, text, parts);
}

/** Category names that differ only by quality words (*FRANCE HD*, *FRANCE FHD*) share a key. */
export function categoryGroupKey(name: unknown): string {
  const text = typeof name === "string" ? name : "";
  const words = wordsOf(text);
  const kept: string[] = [];
  for (let i = 0; i < words.length; i++) {
    const compound = compoundAt(text, words, i, true);
    if (compound && CHANNEL_QUALITY_WORDS.has(compound)) {
      i++;
      continue;
    }
    if (CHANNEL_QUALITY_WORDS.has(words[i].form)) continue;
    kept.push(text.slice(words[i].start, words[i].end));
  }
  return kept.length > 0 ? channelNameKey(kept.join(" ")) : "=" + channelNameKey(text);
}

const SEPARATOR_RUN = "[\\s|/:·,.\\-–]+";
const LEADING_SEPARATORS = new RegExp("^" + SEPARATOR_RUN);
const TRAILING_SEPARATORS = new RegExp(SEPARATOR_RUN + "$");

/** A category name without its quality words, keeping the punctuation between what is left. */
export function stripQualityWords(name: string): string {
  const words = wordsOf(name);
  const { ranges, cut } = findCuts(name, words, false);
  const keptAt: number[] = [];
  for (let i = 0; i < words.length; i++) if (!cut[i]) keptAt.push(i);
  if (keptAt.length === 0 || ranges.length === 0) return name.trim();
  const punctuation = (from: number, to: number) =>
    withoutRanges(name, ranges, from, to).replace(EMPTY_BRACKETS, " ");
  const cutBetween = (from: number, to: number) => ranges.some(([s, e]) => s < to && e > from);

  const first = words[keptAt[0]];
  let out = cutBetween(0, first.start)
    ? punctuation(0, first.start).replace(LEADING_SEPARATORS, "")
    : name.slice(0, first.start);
  for (let k = 0; k < keptAt.length; k++) {
    const w = words[keptAt[k]];
    out += name.slice(w.start, w.end);
    const next = k + 1 < keptAt.length ? words[keptAt[k + 1]] : undefined;
    if (!next) {
      out += cutBetween(w.end, name.length)
        ? punctuation(w.end, name.length).replace(TRAILING_SEPARATORS, "")
        : name.slice(w.end);
      break;
    }
    if (!cutBetween(w.end, next.start)) {
      out += name.slice(w.end, next.start);
      continue;
    }
    const between = punctuation(w.end, next.start);
    if (/[()[\]{}]/.test(between)) out += between;
    else if (between.includes("|")) out += " | ";
    else if (/[-–]/.test(between)) out += " - ";
    else out += " ";
  }
  return out
    .replace(/([([{])\s+/g, "$1")
    .replace(/\s+([)\]}])/g, "$1")
    .replace(/\s+/g, " ")
    .trim();
}
