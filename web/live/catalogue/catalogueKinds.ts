// The kinds of the catalogue page and what each view reads from the central state.
import type { AppState } from "../../household/state/store";

export type CatalogueKind = "live" | "movies" | "series";

export const SELECTION_FIELDS = {
  live: "selectedCategoryId",
  movies: "selectedMovieCategoryId",
  series: "selectedSeriesCategoryId",
} as const satisfies Record<CatalogueKind, keyof AppState>;

export const SELECTION_SETTERS = {
  live: "setSelectedCategoryId",
  movies: "setSelectedMovieCategoryId",
  series: "setSelectedSeriesCategoryId",
} as const satisfies Record<CatalogueKind, keyof AppState>;

export const CATEGORY_FIELDS = {
  live: "liveCategories",
  movies: "movieCategories",
  series: "seriesCategories",
} as const satisfies Record<CatalogueKind, keyof AppState>;

export const ITEM_FIELDS = {
  live: "liveStreams",
  movies: "movies",
  series: "series",
} as const satisfies Record<CatalogueKind, keyof AppState>;

export const FILTERED_FIELDS = {
  live: "filteredStreams",
  movies: "filteredMovies",
  series: "filteredSeries",
} as const satisfies Record<CatalogueKind, keyof AppState>;

/** The library entries of the panel; any other selection is a provider category id. */
export const LIBRARY_SELECTIONS: ReadonlySet<string> = new Set([
  "new",
  "favorites",
  "history",
  "kept",
]);

/** The id an item is counted under: its category's as text, the empty id without one. */
export function itemCategoryId(item: { category_id?: unknown }): string {
  const id = item.category_id;
  return id === undefined || id === null ? "" : String(id);
}
