// Installing a catalogue into the central state, with the version groups, orders and row
// index computed by the job put into the caches for exactly these lists.
import { appStore } from "../state/store";
import { installMovieVersionGroups, installSeriesVersionGroups } from "../versionGroups";
import { installListOrders } from "../sorting";
import { installRowIndex } from "../versionRows";
import type { Movie, Series } from "../types";
import type { MovieVersionGroups, SeriesVersionGroups } from "../versionGroups";
import type { UnpackedCatalog } from "../worker/unpackParcel";

export function applyCatalog({ data, groups, orders, rows }: UnpackedCatalog): void {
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
