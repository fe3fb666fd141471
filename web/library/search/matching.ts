// Finding the entries whose hay holds every query word, their match tier, and their order by
// one packed number per match.
import { entryAtPosition, type SearchIndex } from "./searchIndex";

export const SEARCH_RESULT_MAX = 60;
export const TIER_EXACT = 0;
export const TIER_PREFIX = 1;
export const TIER_WORD_STARTS = 2;
export const TIER_CONTAINS = 3;

const NO_MATCHES = new Int32Array(0);

/** Longest first; equal lengths keep the query's order (the sort is stable). */
function byLength(words: readonly string[]): string[] {
  return words.slice().sort((a, b) => b.length - a.length);
}

function holdsAll(hay: string, words: readonly string[], from: number): boolean {
  for (let i = from; i < words.length; i++) if (!hay.includes(words[i])) return false;
  return true;
}

// A short query hits most entries: the scan writes its hits here, not into a growing list.
let scanned = new Int32Array(4096);

function keep(count: number, m: number): void {
  if (count === scanned.length) {
    const wider = new Int32Array(count * 2);
    wider.set(scanned);
    scanned = wider;
  }
  scanned[count] = m;
}

/**
 * The entry at or after `from` whose hay holds the position. Hits come in text order, often
 * close together, so the search widens from `from` before it halves.
 */
function entryFrom(starts: Int32Array, last: number, from: number, position: number): number {
  let low = from;
  let high = from + 1;
  let step = 2;
  while (high <= last && starts[high] <= position) {
    low = high;
    high += step;
    step *= 2;
  }
  if (high > last) high = last;
  while (low < high) {
    const mid = (low + high + 1) >>> 1;
    if (starts[mid] <= position) low = mid;
    else high = mid - 1;
  }
  return low;
}

/** Entry numbers, ascending, of the entries whose hay holds every word. */
export function matchWords(
  index: SearchIndex,
  words: readonly string[],
  candidates?: Int32Array | null,
): Int32Array {
  if (words.length === 0 || index.entries.length === 0) return NO_MATCHES;
  const ordered = byLength(words);
  const anchor = ordered[0];
  const { hays, text, starts } = index;
  if (candidates) {
    const found = new Int32Array(candidates.length);
    let count = 0;
    for (let i = 0; i < candidates.length; i++) {
      const m = candidates[i];
      if (holdsAll(hays[m], ordered, 0)) found[count++] = m;
    }
    return found.slice(0, count);
  }
  const last = index.entries.length - 1;
  let count = 0;
  let at = text.indexOf(anchor, 0);
  let m = at < 0 ? 0 : entryAtPosition(index, at);
  while (at >= 0) {
    if (holdsAll(hays[m], ordered, 1)) keep(count++, m);
    if (m === last) break;
    at = text.indexOf(anchor, starts[m + 1]);
    if (at >= 0) m = entryFrom(starts, last, m + 1, at);
  }
  return scanned.slice(0, count);
}

/** Each word with a space before it: the text a word start inside the hay must follow. */
function spacedWords(words: readonly string[]): string[] {
  return words.map((word) => " " + word);
}

function startsEveryWord(hay: string, words: readonly string[], spaced: readonly string[]) {
  for (let i = 0; i < words.length; i++) {
    if (!hay.startsWith(words[i]) && !hay.includes(spaced[i])) return false;
  }
  return true;
}

/** Exact or prefix, the tiers found without looking at the words; -1 for neither. */
function wholeQueryTier(key: string, hay: string, query: string): number {
  if (key === query || hay === query) return TIER_EXACT;
  if (key.startsWith(query) || hay.startsWith(query)) return TIER_PREFIX;
  return -1;
}

/**
 * One entry's tier by the two rules rankMatches applies, without its skip of the word test:
 * the reference the ranked search is checked against.
 */
export function matchTier(key: string, hay: string, query: string, words: readonly string[]) {
  const whole = wholeQueryTier(key, hay, query);
  if (whole >= 0) return whole;
  return startsEveryWord(hay, words, spacedWords(words)) ? TIER_WORD_STARTS : TIER_CONTAINS;
}

export interface RankedKind<I> {
  count: number;
  items: I[];
}

/** The smallest power of two above the entry count, at least 2. */
function entrySpan(entries: number): number {
  return 2 ** Math.max(1, Math.ceil(Math.log2(entries + 1)));
}

/** The smallest keys offered, up to `max` of them, in ascending order. */
class SmallestKeys {
  readonly keys: Float64Array;
  size = 0;

  constructor(readonly max: number) {
    this.keys = new Float64Array(max);
  }

  /** Keys at or above this can no longer be kept. */
  bar(): number {
    return this.size < this.max ? Infinity : this.keys[this.max - 1];
  }

  offer(key: number): void {
    if (key >= this.bar()) return;
    let i = this.size < this.max ? this.size++ : this.max - 1;
    for (; i > 0 && this.keys[i - 1] > key; i--) this.keys[i] = this.keys[i - 1];
    this.keys[i] = key;
  }
}

export function rankMatches<E, I>(
  index: SearchIndex<E>,
  matches: Int32Array,
  query: string,
  words: readonly string[],
  rankOf: (entry: E, m: number) => number,
  itemOf: (entry: E, m: number) => I,
): RankedKind<I> {
  const d = entrySpan(index.entries.length);
  const perTier = 8 * 512 * d;
  const spaced = spacedWords(words);
  // Only the first SEARCH_RESULT_MAX keys are shown: the others are counted, never sorted.
  const top = new SmallestKeys(SEARCH_RESULT_MAX);
  const { entries, keys, hays } = index;
  let count = 0;
  for (let i = 0; i < matches.length; i++) {
    const m = matches[i];
    const rank = rankOf(entries[m], m);
    if (rank < 0) continue;
    count++;
    const key = keys[m];
    const rest = (Math.min(rank, 7) * 512 + Math.min(key.length, 511)) * d + m;
    let tier = wholeQueryTier(key, hays[m], query);
    if (tier < 0) {
      // The word test is the dear one; it is skipped when even its better tier is not kept.
      if (TIER_WORD_STARTS * perTier + rest >= top.bar()) continue;
      tier = startsEveryWord(hays[m], words, spaced) ? TIER_WORD_STARTS : TIER_CONTAINS;
    }
    top.offer(tier * perTier + rest);
  }
  const items: I[] = [];
  for (let i = 0; i < top.size; i++) {
    const m = top.keys[i] % d;
    items.push(itemOf(entries[m], m));
  }
  return { count, items };
}
