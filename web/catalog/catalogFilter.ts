// Reading a film or series filter back from a saved or synced record.
import { noCatalogFilter, type CatalogFilter } from "./filtering";

const DECADES = new Set(["2020s", "2010s", "2000s", "1990s", "older"]);
const RATINGS = new Set([6, 7, 8]);
const VERSIONS = new Set(["fr", "vostfr", "multi"]);

/** The valid parts of a filter; the shared `noCatalogFilter` when none is valid. */
export function parseCatalogFilter(value: unknown): CatalogFilter {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return noCatalogFilter;
  const { year, rating, uhd, version } = value as Record<string, unknown>;
  const filter: CatalogFilter = {};
  if (
    (Number.isSafeInteger(year) && (year as number) > 1900) ||
    (typeof year === "string" && DECADES.has(year))
  ) {
    filter.year = year as CatalogFilter["year"];
  }
  if (typeof rating === "number" && RATINGS.has(rating))
    filter.rating = rating as CatalogFilter["rating"];
  if (uhd === true) filter.uhd = true;
  if (typeof version === "string" && VERSIONS.has(version))
    filter.version = version as CatalogFilter["version"];
  return Object.keys(filter).length === 0 ? noCatalogFilter : filter;
}
