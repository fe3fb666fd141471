// One hand-written scan of a title's UTF-16 code units into words and bracket
// groups. It runs over every item of a catalogue, so it fills one shared set
// of typed arrays instead of building objects and strings per word; callers
// read the scan before the next one starts.

import {
  asciiWordId,
  compoundOf,
  isTagStart,
  MAX_TAG_LENGTH,
  TAG_KIND,
  upperWordId,
} from "./titleWordIds";

/** Every code unit is below 128. */
export const WORD_ASCII = 1;
/** Two words joined into a compound; its text is the compound's. */
export const WORD_COMPOUND = 2;
/** A word of the tag vocabulary that counts as written ("HD", "4k"; not "Hd"). */
export const WORD_TAG = 4;
/** Holds an ASCII capital letter. */
export const WORD_CAPITALS = 8;

const ASCII_WORD = new Uint8Array(128);
for (let c = 48; c <= 57; c++) ASCII_WORD[c] = 1;
for (let c = 65; c <= 90; c++) ASCII_WORD[c] = 1;
for (let c = 97; c <= 122; c++) ASCII_WORD[c] = 1;
ASCII_WORD[43] = 1; // "+", as in "HDR10+"

export function isTitleWordChar(code: number): boolean {
  if (code < 128) return ASCII_WORD[code] === 1;
  if (code < 192) return false; // « » ¿ ¡ · and the like
  if (code === 215 || code === 247) return false; // × ÷
  if (code >= 0x2000 && code <= 0x206f) return false;
  if (code >= 0x3000 && code <= 0x303f) return false;
  return true;
}

export interface TitleScan {
  text: string;
  words: number;
  start: Int32Array;
  end: Int32Array;
  /** Vocabulary id (see titleWordIds), or -1. */
  id: Int16Array;
  flags: Uint8Array;
  /** The word's value when it is a year token, else 0. */
  year: Uint16Array;
  used: Uint8Array;
  groups: number;
  groupFirst: Int32Array;
  groupEnd: Int32Array;
  groupClosed: Uint8Array;
}

const scan: TitleScan = {
  text: "",
  words: 0,
  start: new Int32Array(32),
  end: new Int32Array(32),
  id: new Int16Array(32),
  flags: new Uint8Array(32),
  year: new Uint16Array(32),
  used: new Uint8Array(32),
  groups: 0,
  groupFirst: new Int32Array(8),
  groupEnd: new Int32Array(8),
  groupClosed: new Uint8Array(8),
};

type Column = Int32Array | Int16Array | Uint16Array | Uint8Array;

/** The column twice as long, its entries kept (rare: only very long titles grow them). */
function doubled<C extends Column>(column: C): C {
  const out = new (column.constructor as new (length: number) => C)(column.length * 2);
  out.set(column);
  return out;
}

function growWords(): void {
  scan.start = doubled(scan.start);
  scan.end = doubled(scan.end);
  scan.id = doubled(scan.id);
  scan.flags = doubled(scan.flags);
  scan.year = doubled(scan.year);
  scan.used = doubled(scan.used);
}

function growGroups(): void {
  scan.groupFirst = doubled(scan.groupFirst);
  scan.groupEnd = doubled(scan.groupEnd);
  scan.groupClosed = doubled(scan.groupClosed);
}

function hasDigit(text: string): boolean {
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c >= 48 && c <= 57) return true;
  }
  return false;
}

// Whether the last word `otherWordId` found counts as a tag.
let otherIsTag = false;

/** The id of a word with a code unit above 127, through its real upper-case form. */
function otherWordId(text: string, start: number, end: number): number {
  otherIsTag = false;
  if (end - start > MAX_TAG_LENGTH || !isTagStart(text.charCodeAt(start))) return -1;
  const word = text.slice(start, end);
  const upper = word.toUpperCase();
  const id = upperWordId(upper);
  // "Hd", "Vf", "De" are ordinary words; "HD", "VF", "4k" are tags.
  otherIsTag =
    id >= 0 && TAG_KIND[id] !== 0 && !(upper.length <= 2 && word !== upper && !hasDigit(word));
  return id;
}

/** Splits `text` into the shared scan, which stays valid until the next call. */
export function scanTitle(text: string): TitleScan {
  scan.text = text;
  let words = 0;
  let groups = 0;
  let open = -1;
  const n = text.length;
  let i = 0;
  while (i < n) {
    let c = text.charCodeAt(i);
    if (c < 128 ? ASCII_WORD[c] === 1 : isTitleWordChar(c)) {
      const start = i;
      let ascii = true;
      let capitals = false;
      let lower = false;
      let digits = false;
      for (;;) {
        if (c >= 128) ascii = false;
        else if (c >= 97) lower = true;
        else if (c >= 65) capitals = true;
        else if (c <= 57 && c >= 48) digits = true;
        if (++i >= n) break;
        c = text.charCodeAt(i);
        if (c < 128 ? ASCII_WORD[c] !== 1 : !isTitleWordChar(c)) break;
      }
      let id: number;
      let tag: boolean;
      if (ascii) {
        id = asciiWordId(text, start, i);
        tag = id >= 0 && TAG_KIND[id] !== 0 && !(i - start <= 2 && lower && !digits);
      } else {
        id = otherWordId(text, start, i);
        tag = otherIsTag;
      }
      if (id >= 0 && words > 0 && scan.end[words - 1] === start - 1 && scan.id[words - 1] >= 0) {
        const gap = text.charCodeAt(start - 1);
        const joined = gap === 32 || gap === 45 ? compoundOf(scan.id[words - 1], id) : -1;
        if (joined >= 0) {
          const w = words - 1;
          scan.id[w] = joined;
          scan.end[w] = i;
          scan.year[w] = 0;
          scan.flags[w] =
            WORD_ASCII | WORD_COMPOUND | WORD_CAPITALS | (TAG_KIND[joined] !== 0 ? WORD_TAG : 0);
          continue;
        }
      }
      if (words === scan.start.length) growWords();
      scan.start[words] = start;
      scan.end[words] = i;
      scan.id[words] = id;
      scan.flags[words] =
        (ascii ? WORD_ASCII : 0) | (capitals ? WORD_CAPITALS : 0) | (tag ? WORD_TAG : 0);
      scan.year[words] = ascii && i - start === 4 ? yearAt(text, start) : 0;
      scan.used[words] = 0;
      words++;
      continue;
    }
    // ) ] } |  and  ( [ { |
    if (open >= 0 && (c === 41 || c === 93 || c === 125 || c === 124)) {
      scan.groupEnd[open] = words;
      scan.groupClosed[open] = 1;
      open = -1;
    } else if (c === 40 || c === 91 || c === 123 || c === 124) {
      if (open >= 0) scan.groupFirst[open] = scan.groupEnd[open] = words;
      if (groups === scan.groupFirst.length) growGroups();
      scan.groupFirst[groups] = scan.groupEnd[groups] = words;
      scan.groupClosed[groups] = 0;
      open = groups++;
    }
    i++;
  }
  if (open >= 0) scan.groupFirst[open] = scan.groupEnd[open] = words;
  scan.words = words;
  scan.groups = groups;
  return scan;
}

/** The year of a four-character word at `start` when it reads "19xx" or "20xx"; else 0. */
function yearAt(text: string, start: number): number {
  const a = text.charCodeAt(start);
  const b = text.charCodeAt(start + 1);
  if (!((a === 49 && b === 57) || (a === 50 && b === 48))) return 0;
  const c = text.charCodeAt(start + 2) - 48;
  const d = text.charCodeAt(start + 3) - 48;
  if (c < 0 || c > 9 || d < 0 || d > 9) return 0;
  return (a === 49 ? 1900 : 2000) + c * 10 + d;
}
