// Folded words: lower case, and without accents for words beyond ASCII.

import { boundedSet } from "./boundedCache";

const FOLD_CACHE_LIMIT = 20_001; // emptied once it holds more than 20,000
const foldCache = new Map<string, string>();
const COMBINING_MARKS = /[\u0300-\u036f]/g;

/** Lower case; a word with a character above 127 also loses its accents. */
export function foldWord(word: string): string {
  const hit = foldCache.get(word);
  if (hit !== undefined) return hit;
  return boundedSet(foldCache, FOLD_CACHE_LIMIT, word, stripAccents(word.toLowerCase()));
}

const STRIP = -1; // a combining mark the fold removes
const COMPLEX = -2; // only the whole text's decomposition says what it becomes
const MARK = /\p{M}/u;
let foldTable: Int32Array | undefined;

/** What one code unit folds to in a lower-case text, worked out once per code unit. */
function foldUnit(c: number): number {
  if (c >= 0x300 && c <= 0x36f) return STRIP;
  if (c >= 0xd800 && c <= 0xdfff) return COMPLEX;
  const unit = String.fromCharCode(c);
  // Other marks may be reordered by the decomposition.
  if (MARK.test(unit)) return COMPLEX;
  const base = unit.normalize("NFD").replace(COMBINING_MARKS, "");
  if (base.length !== 1 || MARK.test(base)) return COMPLEX;
  const b = base.charCodeAt(0);
  return b >= 0xd800 && b <= 0xdfff ? COMPLEX : b;
}

/**
 * `lower` decomposed (NFD) without the combining marks U+0300-U+036F. Where every code
 * unit above 127 decomposes to one base character and such marks, that is the base
 * characters in order, read from a table; anything else goes through `normalize`.
 */
export function stripAccents(lower: string): string {
  let out = "";
  let from = 0;
  for (let i = 0; i < lower.length; i++) {
    const c = lower.charCodeAt(i);
    if (c < 128) continue;
    foldTable ??= new Int32Array(0x10000);
    let f = foldTable[c];
    if (f === 0) f = foldTable[c] = foldUnit(c);
    if (f === c) continue;
    if (f === COMPLEX) return lower.normalize("NFD").replace(COMBINING_MARKS, "");
    out += lower.slice(from, i);
    if (f !== STRIP) out += String.fromCharCode(f);
    from = i + 1;
  }
  return from === 0 ? lower : out + lower.slice(from);
}
