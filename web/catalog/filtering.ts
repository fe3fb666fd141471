// The viewer's filter of the film and series lists: year or decade, minimum
// rating, 4K only, version language.

import { releaseYearsOf } from "./releaseYear";
import type { CatalogItem } from "./sortingItem";
import { ratingOutOf10 } from "./sortingRatings";
import type { VersionTags } from "./titleTagWords";

type FilterDecade = "2020s" | "2010s" | "2000s" | "1990s";
export type FilterYear = number | FilterDecade | "older";
type FilterRating = 6 | 7 | 8;
type FilterVersion = "fr" | "vostfr" | "multi";

/** A film or series filter; the empty one is the shared `noCatalogFilter`. */
export interface CatalogFilter {
  year?: FilterYear;
  rating?: FilterRating;
  uhd?: true;
  version?: FilterVersion;
}

/** The empty filter: one shared frozen object, so unchanged filters compare equal by identity. */
export const noCatalogFilter: CatalogFilter = Object.freeze({});

/** The first year of each decade; "older" is everything before 1990. */
const FILTER_DECADES: Readonly<Record<FilterDecade, number>> = Object.freeze({
  "2020s": 2020,
  "2010s": 2010,
  "2000s": 2000,
  "1990s": 1990,
});
const OLDER_BEFORE = 1990;
export const FILTER_RATINGS: readonly FilterRating[] = [6, 7, 8];
export const FILTER_VERSIONS: readonly FilterVersion[] = ["fr", "vostfr", "multi"];

/** The year choices in the order offered: none, this year, last year, the decades, "older". */
export function filterYearChoices(nowMs: number = Date.now()): (FilterYear | undefined)[] {
  const year = new Date(nowMs).getFullYear();
  return [undefined, year, year - 1, "2020s", "2010s", "2000s", "1990s", "older"];
}

export function isFilterActive(filter: CatalogFilter): boolean {
  return (
    filter.year !== undefined ||
    filter.rating !== undefined ||
    filter.uhd === true ||
    filter.version !== undefined
  );
}

export function yearMatchesFilter(filterYear: FilterYear, itemYear: number | undefined): boolean {
  if (itemYear === undefined || Number.isNaN(itemYear)) return false;
  if (typeof filterYear === "number") return itemYear === filterYear;
  if (filterYear === "older") return itemYear < OLDER_BEFORE;
  const first = FILTER_DECADES[filterYear];
  return first !== undefined && itemYear >= first && itemYear <= first + 9;
}

type ItemTags<T> = (item: T) => VersionTags | undefined;

interface Cached {
  filter: CatalogFilter;
  tags: unknown;
  thisYear: number;
  result: readonly CatalogItem[];
}

const cache = new WeakMap<readonly CatalogItem[], Cached>();

/** The items that pass the filter; the list itself for an inactive filter. Cached per list, filter object and tags function. */
export function filterCatalog<T extends CatalogItem>(
  list: readonly T[],
  filter: CatalogFilter,
  tags: ItemTags<T>,
  nowMs: number = Date.now(),
): readonly T[] {
  if (!isFilterActive(filter)) return list;
  const thisYear = new Date(nowMs).getFullYear();
  const hit = cache.get(list);
  if (hit && hit.filter === filter && hit.tags === tags && hit.thisYear === thisYear)
    return hit.result as readonly T[];
  const { year, rating, uhd, version } = filter;
  const years = year === undefined ? undefined : releaseYearsOf(list, nowMs);
  const out: T[] = [];
  for (let i = 0; i < list.length; i++) {
    const item = list[i];
    if (rating !== undefined && (ratingOutOf10(item) ?? 0) < rating) continue;
    if (years && !yearMatchesFilter(year!, years[i])) continue;
    if (uhd || version !== undefined) {
      const found = tags(item);
      if (!found) continue;
      if (uhd && found.quality !== 4) continue;
      if (version !== undefined && found.language !== version) continue;
    }
    out.push(item);
  }
  cache.set(list, { filter, tags, thisYear, result: out });
  return out;
}
