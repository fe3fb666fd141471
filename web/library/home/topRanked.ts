// The best items of a large list by rank, one per group, in one pass over a small pool.
import type { HomeFilter, HomeKind } from "./homeTypes";
import { homeAllows } from "./homeFilter";

interface Ranked<T> {
  item: T;
  rank: number;
}

/** Index after every pool entry whose rank is equal or higher (the pool is highest first). */
function insertAt<T>(pool: readonly Ranked<T>[], rank: number): number {
  let low = 0;
  let high = pool.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (pool[mid].rank >= rank) low = mid + 1;
    else high = mid;
  }
  return low;
}

/**
 * Up to `count` items of distinct groups, highest rank first (equal ranks in list order).
 * When groups repeat so much that the pool runs short, it grows fourfold and starts again.
 */
export function topRanked<T extends { name?: unknown; category_id?: unknown }>(
  items: readonly T[],
  kind: HomeKind,
  filter: HomeFilter,
  count: number,
  groupOf: (item: T) => unknown,
  rankOf: (item: T, index: number) => number | undefined,
): T[] {
  let size = count * 3;
  // Rank and permission once per item, whatever the number of passes.
  const ranks = new Float64Array(items.length);
  for (let i = 0; i < items.length; i++) {
    const rank = homeAllows(filter, kind, items[i], false) ? rankOf(items[i], i) : undefined;
    ranks[i] = rank === undefined || Number.isNaN(rank) ? NaN : rank;
  }
  for (;;) {
    const pool: Ranked<T>[] = [];
    let overflowed = false;
    for (let i = 0; i < items.length; i++) {
      const rank = ranks[i];
      if (Number.isNaN(rank)) continue;
      if (pool.length >= size && rank <= pool[pool.length - 1].rank) {
        overflowed = true;
        continue;
      }
      pool.splice(insertAt(pool, rank), 0, { item: items[i], rank });
      if (pool.length > size) {
        pool.pop();
        overflowed = true;
      }
    }
    const taken = new Set<unknown>();
    const out: T[] = [];
    for (const { item } of pool) {
      if (out.length >= count) break;
      const group = groupOf(item) ?? item;
      if (taken.has(group)) continue;
      taken.add(group);
      out.push(item);
    }
    if (out.length >= count || !overflowed) return out;
    size *= 4;
  }
}
