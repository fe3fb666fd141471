// The orders of the film and series lists. Each item's key is computed once
// per list object and order, never inside a comparison; results are cached.

import { addedTime, releaseKeyOf, releaseYearsOf } from "./releaseYear";
import { orderByKeys, type SortKey } from "./sortingOrder";
import { listTitles } from "./sortingTitles";
import { titleSortKey } from "./titleHelpers";
import type { CatalogItem } from "./sortingItem";
import { sortRating } from "./sortingRatings";

export { nameSortKey } from "./titleHelpers";

export const CATALOG_SORTS = ["provider", "added", "release", "name", "rating"] as const;
export type CatalogSort = (typeof CATALOG_SORTS)[number];

export function isCatalogSort(value: unknown): value is CatalogSort {
  return typeof value === "string" && (CATALOG_SORTS as readonly string[]).includes(value);
}

/** The key of every item of the list for one order; undefined where an item has none. */
export function sortKeys(
  list: readonly CatalogItem[],
  order: string,
  nowMs = Date.now(),
): SortKey[] {
  const keys: SortKey[] = new Array(list.length);
  if (order === "added") {
    for (let i = 0; i < list.length; i++) keys[i] = addedTime(list[i]);
  } else if (order === "release") {
    const years = releaseYearsOf(list, nowMs);
    for (let i = 0; i < list.length; i++) {
      const year = years[i];
      keys[i] = releaseKeyOf(Number.isNaN(year) ? undefined : year, addedTime(list[i]));
    }
  } else if (order === "rating") {
    for (let i = 0; i < list.length; i++) keys[i] = sortRating(list[i]);
  } else {
    // `nameSortKey`, on the display titles the release check shares; versions of one
    // work share their display title, so each distinct title is keyed once.
    const titles = listTitles(list);
    const known = new Map<string, string | undefined>();
    for (let i = 0; i < list.length; i++) {
      const title = titles(i);
      let key = known.get(title);
      if (key === undefined && !known.has(title)) {
        // A title with nothing left to sort by goes last, like an item without date or rating.
        key = titleSortKey(title) || undefined;
        known.set(title, key);
      }
      keys[i] = key;
    }
  }
  return keys;
}

const cache = new WeakMap<readonly CatalogItem[], Map<string, readonly CatalogItem[]>>();

/** The list in the given order; the list itself for the provider's order. Cached per list object and order. */
export function sortCatalog<T extends CatalogItem>(
  list: readonly T[],
  order: string,
): readonly T[] {
  if (order === "provider" || list.length < 2) return list;
  const now = Date.now();
  // The release key depends on the current year through the latest acceptable year.
  const slot = order === "release" ? `release:${new Date(now).getFullYear()}` : order;
  let sorted = cache.get(list);
  const hit = sorted?.get(slot);
  if (hit) return hit as readonly T[];
  const positions = orderByKeys(sortKeys(list, order, now));
  const out: T[] = new Array(positions.length);
  for (let i = 0; i < positions.length; i++) out[i] = list[positions[i]];
  if (!sorted) cache.set(list, (sorted = new Map()));
  sorted.set(slot, out);
  return out;
}
