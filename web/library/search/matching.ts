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
  const found: number[] = [];
  if (candidates) {
    for (let i = 0; i < candidates.length; i++) {
      const m = candidates[i];
      if (holdsAll(hays[m], ordered, 0)) found.push(m);
    }
    return Int32Array.from(found);
  }
  let at = text.indexOf(anchor, 0);
  while (at >= 0) {
    const m = entryAtPosition(index, at);
    if (holdsAll(hays[m], ordered, 1)) found.push(m);
    at = text.indexOf(anchor, starts[m + 1]);
  }
  return Int32Array.from(found);
}

function startsAWord(hay: string, word: string): boolean {
  if (hay.startsWith(word)) return true;
  return hay.includes(" " + word);
}

export function matchTier(key: string, hay: string, query: string, words: readonly string[]) {
  if (key === query || hay === query) return TIER_EXACT;
  if (key.startsWith(query) || hay.startsWith(query)) return TIER_PREFIX;
  for (const word of words) if (!startsAWord(hay, word)) return TIER_CONTAINS;
  return TIER_WORD_STARTS;
}

export interface RankedKind<I> {
  count: number;
  items: I[];
}

/** The smallest power of two above the entry count, at least 2. */
export function entrySpan(entries: number): number {
  return 2 ** Math.max(1, Math.ceil(Math.log2(entries + 1)));
}

export function rankMatches<E, I>(
  index: SearchIndex<E>,
  matches: Int32Array,
  query: string,
  words: readonly string[],
  rankOf: (entry: E) => number,
  itemOf: (entry: E) => I,
): RankedKind<I> {
  const d = entrySpan(index.entries.length);
  const packed = new Float64Array(matches.length);
  let count = 0;
  for (let i = 0; i < matches.length; i++) {
    const m = matches[i];
    const entry = index.entries[m];
    const rank = rankOf(entry);
    if (rank < 0) continue;
    const key = index.keys[m];
    const tier = matchTier(key, index.hays[m], query, words);
    packed[count++] = ((tier * 8 + Math.min(rank, 7)) * 512 + Math.min(key.length, 511)) * d + m;
  }
  const kept = packed.subarray(0, count).sort();
  const items: I[] = [];
  const shown = Math.min(count, SEARCH_RESULT_MAX);
  for (let i = 0; i < shown; i++) items.push(itemOf(index.entries[kept[i] % d]));
  return { count, items };
}
