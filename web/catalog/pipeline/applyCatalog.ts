// Installing a catalogue into the central state, with the version groups, orders and row
// index computed by the job put into the caches for exactly these lists; orders that come
// later, only while their list is still the one in the state.
import { appStore } from "../state/store";
import { installMovieVersionGroups, installSeriesVersionGroups } from "../versionGroups";
import { installListOrders, type ListOrders } from "../sorting";
import { installRowIndex } from "../versionRows";
import type { Movie, Series } from "../types";
import type { MovieVersionGroups, SeriesVersionGroups } from "../versionGroups";
import type { CatalogData } from "../worker/types";
import type { UnpackedCatalog } from "../worker/unpackParcel";

/** `later`: the orders, when they come after the list. */
export function applyCatalog(
  { data, groups, orders, rows }: UnpackedCatalog,
  later?: Promise<{ orders?: ListOrders }>,
): void {
  void later?.then((parts) => applyLateOrders(data, parts.orders));
  const state = appStore.getState();
  if (orders && data.kind !== "live") installListOrders(data.items, orders);
  if (rows && groups && data.kind !== "live") installRowIndex(data.items, groups, rows);
  if (data.kind === "live") {
    appStore.setState({ accountInfo: data.accountInfo, liveCategories: data.categories });
    state.setLiveStreams(data.items);
  } else if (data.kind === "movies") {
    if (groups)
      installMovieVersionGroups(data.items, data.categories, groups as MovieVersionGroups<Movie>);
    state.setMovieCategories(data.categories);
    state.setMovies(data.items);
  } else {
    if (groups)
      installSeriesVersionGroups(
        data.items,
        data.categories,
        groups as SeriesVersionGroups<Series>,
      );
    state.setSeriesCategories(data.categories);
    state.setSeries(data.items);
  }
}

/**
 * Installs orders that came after their list, while that very list is in the central state;
 * whether they were. A newer list of the kind has its own.
 */
export function applyLateOrders(data: CatalogData, orders: ListOrders | undefined): boolean {
  if (!orders || data.kind === "live") return false;
  const state = appStore.getState();
  if ((data.kind === "movies" ? state.movies : state.series) !== data.items) return false;
  installListOrders(data.items, orders);
  return true;
}
