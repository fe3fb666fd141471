// The tag vocabulary and the compound words as small numbers, looked up
// straight from a title's code units: the parser then never builds an
// upper-case string or hashes one for the ordinary words of a title.

import { TITLE_TAG_WORDS, type HdrKind, type VersionLanguage } from "./titleTagWords";

/** Words longer than this are never tags. */
export const MAX_TAG_LENGTH = 10;

/** What a vocabulary word is as a tag (`TAG_KIND`); 0 for the parts of compounds. */
export const KIND_QUALITY = 1;
export const KIND_HDR = 2;
export const KIND_AUDIO = 3;
export const KIND_CODE = 4;
export const KIND_NEUTRAL = 5;

const COMPOUNDS: readonly [string, string, string][] = [
  ["FULL", "HD", "FHD"],
  ["ULTRA", "HD", "UHD"],
  ["DOLBY", "VISION", "DV"],
  ["MULTI", "SUB", "MSUB"],
  ["MULTI", "SUBS", "MSUB"],
  ["WEB", "DL", "WEBDL"],
  ["WEB", "RIP", "WEBRIP"],
];

/** Every word the parser knows, by id: the tag words, then the parts of compounds. */
export const WORD_TEXT: readonly string[] = (() => {
  const words = Array.from(TITLE_TAG_WORDS.keys());
  for (const [first, second, joined] of COMPOUNDS) {
    for (const w of [first, second, joined]) if (!words.includes(w)) words.push(w);
  }
  return words;
})();

const WORD_ID = new Map<string, number>(WORD_TEXT.map((w, id) => [w, id]));
const COUNT = WORD_TEXT.length;

export const TAG_KIND = new Uint8Array(COUNT);
export const TAG_QUALITY = new Uint8Array(COUNT);
export const TAG_HDR = Array.from({ length: COUNT }, (): HdrKind | undefined => undefined);
export const TAG_LANGUAGE = Array.from(
  { length: COUNT },
  (): VersionLanguage | undefined => undefined,
);

const KINDS = {
  quality: KIND_QUALITY,
  hdr: KIND_HDR,
  audio: KIND_AUDIO,
  code: KIND_CODE,
  neutral: KIND_NEUTRAL,
} as const;
for (let id = 0; id < COUNT; id++) {
  const entry = TITLE_TAG_WORDS.get(WORD_TEXT[id]);
  if (!entry) continue;
  TAG_KIND[id] = KINDS[entry.kind];
  if (entry.kind === "quality") TAG_QUALITY[id] = entry.value;
  else if (entry.kind === "hdr") TAG_HDR[id] = entry.value;
  else if (entry.kind === "audio" || entry.kind === "code") TAG_LANGUAGE[id] = entry.value;
}

// Compound of (first, second) at first * COUNT + second; -1 for none.
const COMPOUND = new Int16Array(COUNT * COUNT).fill(-1);
const COMPOUND_FIRST = new Uint8Array(COUNT);
for (const [first, second, joined] of COMPOUNDS) {
  const a = WORD_ID.get(first)!;
  COMPOUND[a * COUNT + WORD_ID.get(second)!] = WORD_ID.get(joined)!;
  COMPOUND_FIRST[a] = 1;
}

/** The word that `first` and `second` join into across one space or hyphen, or -1. */
export function compoundOf(first: number, second: number): number {
  return COMPOUND_FIRST[first] === 1 ? COMPOUND[first * COUNT + second] : -1;
}

// Words by length and first code unit: BUCKET[length * 128 + first] is the first
// id of the chain, NEXT[id] the next one; -1 ends a chain.
const BUCKET = new Int16Array((MAX_TAG_LENGTH + 1) * 128).fill(-1);
const NEXT = new Int16Array(COUNT).fill(-1);
for (let id = COUNT - 1; id >= 0; id--) {
  const w = WORD_TEXT[id];
  const b = w.length * 128 + w.charCodeAt(0);
  NEXT[id] = BUCKET[b];
  BUCKET[b] = id;
}

/** Whether a word can have an upper-case form: it starts with a digit, "+" or an ASCII capital. */
export function isTagStart(c: number): boolean {
  return (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || c === 43;
}

/**
 * The id of the ASCII word text[start, end) by its upper-case form, or -1. Only the
 * words that have an upper-case form (see `isTagStart`, at most MAX_TAG_LENGTH) match.
 */
export function asciiWordId(text: string, start: number, end: number): number {
  const length = end - start;
  if (length > MAX_TAG_LENGTH) return -1;
  const first = text.charCodeAt(start);
  if (!isTagStart(first)) return -1;
  for (let id = BUCKET[length * 128 + first]; id >= 0; id = NEXT[id]) {
    const w = WORD_TEXT[id];
    let k = 1;
    for (; k < length; k++) {
      let c = text.charCodeAt(start + k);
      if (c >= 97 && c <= 122) c -= 32;
      if (c !== w.charCodeAt(k)) break;
    }
    if (k === length) return id;
  }
  return -1;
}

/** The id of an upper-case form computed as a string (words with characters above 127). */
export function upperWordId(upper: string): number {
  return WORD_ID.get(upper) ?? -1;
}
