// One step forward or back on a line of the sort and filter dialog.

import {
  FILTER_RATINGS,
  FILTER_VERSIONS,
  filterYearChoices,
  noCatalogFilter,
  type CatalogFilter,
} from "../../catalog/filtering";
import { CATALOG_SORTS, type CatalogSort } from "../../catalog/sorting";
import { cycleChoice } from "./cycleChoice";

export const FILTER_LINES = ["order", "year", "rating", "uhd", "version"] as const;
export type FilterLine = (typeof FILTER_LINES)[number];
export type FilterMember = Exclude<FilterLine, "order">;

export function stepOrder(order: CatalogSort, step: number): CatalogSort {
  return cycleChoice(CATALOG_SORTS, order, step);
}

/** The filter with only the members that are set; the shared empty filter when none is. */
function compactFilter(filter: CatalogFilter): CatalogFilter {
  const out: CatalogFilter = {};
  if (filter.year !== undefined) out.year = filter.year;
  if (filter.rating !== undefined) out.rating = filter.rating;
  if (filter.uhd === true) out.uhd = true;
  if (filter.version !== undefined) out.version = filter.version;
  return Object.keys(out).length === 0 ? noCatalogFilter : out;
}

/** The filter after one step on a member's line; `nowMs` fixes this year's and last year's choices. */
export function stepFilter(
  filter: CatalogFilter,
  line: FilterMember,
  step: number,
  nowMs: number = Date.now(),
): CatalogFilter {
  const next: CatalogFilter = { ...filter };
  if (line === "year") next.year = cycleChoice(filterYearChoices(nowMs), filter.year, step);
  else if (line === "rating")
    next.rating = cycleChoice([undefined, ...FILTER_RATINGS], filter.rating, step);
  else if (line === "uhd") next.uhd = filter.uhd === true ? undefined : true;
  else next.version = cycleChoice([undefined, ...FILTER_VERSIONS], filter.version, step);
  return compactFilter(next);
}
