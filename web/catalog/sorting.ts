// The orders of the film and series lists. Each item's key is computed once
// per list object and order, never inside a comparison; results are cached.

import { addedTime, releaseKeyOf, releaseYearsOf } from "./releaseYear";
import { orderByKeys, sortLocale, type SortKey } from "./sortingOrder";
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

/** The orders that `listOrders` computes ahead; the provider's needs none. */
export const PREPARED_SORTS = ["added", "release", "name", "rating"] as const;
type PreparedSort = (typeof PREPARED_SORTS)[number];

/**
 * Each order's positions of one list (`orderByKeys(sortKeys(list, order))`), computed where the
 * list was read, off the page's thread, with what the release and name orders depend on.
 */
export type ListOrders = Record<PreparedSort, Int32Array> & {
  /** The local year the release order was computed in. */
  year: number;
  /** The default locale whose collator made the name order. */
  locale: string;
};

export function listOrders(list: readonly CatalogItem[], nowMs = Date.now()): ListOrders {
  const positions = (order: PreparedSort) =>
    Int32Array.from(orderByKeys(sortKeys(list, order, nowMs)));
  return {
    year: new Date(nowMs).getFullYear(),
    locale: sortLocale(),
    added: positions("added"),
    release: positions("release"),
    name: positions("name"),
    rating: positions("rating"),
  };
}

const prepared = new WeakMap<readonly CatalogItem[], ListOrders>();

/** Lets `sortCatalog` use orders computed elsewhere for exactly this list. */
export function installListOrders(list: readonly CatalogItem[], orders: ListOrders): void {
  if (PREPARED_SORTS.every((order) => orders[order].length === list.length))
    prepared.set(list, orders);
}

/** The computed positions for the order, when they still hold this year and in this locale. */
function preparedPositions(
  list: readonly CatalogItem[],
  order: string,
  year: number,
): Int32Array | undefined {
  const orders = prepared.get(list);
  if (!orders || !(PREPARED_SORTS as readonly string[]).includes(order)) return undefined;
  if (order === "release" && orders.year !== year) return undefined;
  if (order === "name" && orders.locale !== sortLocale()) return undefined;
  return orders[order as PreparedSort];
}

const cache = new WeakMap<readonly CatalogItem[], Map<string, readonly CatalogItem[]>>();

const slotOf = (order: string, year: number) => (order === "release" ? `release:${year}` : order);

/**
 * The positions `sortCatalog(list, order)` takes the items from: null where it is the list
 * itself, none where they were not computed ahead.
 */
export function sortedPositions(
  list: readonly CatalogItem[],
  order: string,
): Int32Array | null | undefined {
  if (order === "provider" || list.length < 2) return null;
  return preparedPositions(list, order, new Date().getFullYear());
}

/** Whether `sortCatalog(list, order)` costs at most one pass over the list. */
export function sortsCheaply(list: readonly CatalogItem[], order: string): boolean {
  if (order === "provider" || list.length < 2) return true;
  const year = new Date().getFullYear();
  return (
    cache.get(list)?.has(slotOf(order, year)) === true ||
    preparedPositions(list, order, year) !== undefined
  );
}

/** The list in the given order; the list itself for the provider's order. Cached per list object and order. */
export function sortCatalog<T extends CatalogItem>(
  list: readonly T[],
  order: string,
): readonly T[] {
  if (order === "provider" || list.length < 2) return list;
  const now = Date.now();
  const year = new Date(now).getFullYear();
  // The release key depends on the current year through the latest acceptable year.
  const slot = slotOf(order, year);
  let sorted = cache.get(list);
  const hit = sorted?.get(slot);
  if (hit) return hit as readonly T[];
  const positions = preparedPositions(list, order, year) ?? orderByKeys(sortKeys(list, order, now));
  const out: T[] = new Array(positions.length);
  for (let i = 0; i < positions.length; i++) out[i] = list[positions[i]];
  if (!sorted) cache.set(list, (sorted = new Map()));
  sorted.set(slot, out);
  return out;
}
