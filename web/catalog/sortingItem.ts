// The fields of films, series and channels that sorting, filtering and the
// selections read. Everything is `unknown`: provider records arrive loosely typed.

export interface CatalogItem {
  name?: unknown;
  stream_id?: unknown;
  series_id?: unknown;
  category_id?: unknown;
  added?: unknown;
  last_modified?: unknown;
  year?: unknown;
  releaseDate?: unknown;
  release_date?: unknown;
  releasedate?: unknown;
  rating?: unknown;
  rating_5based?: unknown;
}

export function isSeriesItem(item: CatalogItem): boolean {
  return item.series_id !== undefined && item.series_id !== null;
}

/** `series_id` for a series, `stream_id` otherwise. */
export function itemId(item: CatalogItem): unknown {
  return isSeriesItem(item) ? item.series_id : item.stream_id;
}

/** A provider field read as a number: numbers and numeric texts; NaN for anything else. */
export function numberField(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string" && value.trim() !== "") return Number(value);
  return NaN;
}
