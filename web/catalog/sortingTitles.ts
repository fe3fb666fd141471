// Display titles of a list's items, stripped once per list object and shared
// by the name order and the release-year check.

import { isSeriesItem, type CatalogItem } from "./sortingItem";
import { stripTitleTags } from "./titleDisplay";

const cache = new WeakMap<readonly CatalogItem[], (string | undefined)[]>();

/** The display title of the list's item at `index` (`stripTitleTags` of its name), computed on first use. */
export function listTitles(list: readonly CatalogItem[]): (index: number) => string {
  let titles = cache.get(list);
  if (!titles) cache.set(list, (titles = new Array(list.length)));
  const known = titles;
  return (index) =>
    (known[index] ??= stripTitleTags(
      list[index].name,
      isSeriesItem(list[index]) ? "series" : "movie",
    ));
}
