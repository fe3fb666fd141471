// What the catalogue holds before a source loads, and after the source or subscription changes.
import type { SeriesNews } from "../../foundation/state/types";
import { idlePlayerState } from "./playerSlice";

/** One shared empty map: giving it back keeps `seriesNews` unchanged for identity tests. */
export const noSeriesNews: SeriesNews = Object.freeze({});

/** The catalogue lists and selections of an empty catalogue. */
export function emptyCatalogLists() {
  return {
    liveCategories: [],
    liveStreams: [],
    filteredStreams: [],
    movieCategories: [],
    movies: [],
    filteredMovies: [],
    seriesCategories: [],
    series: [],
    filteredSeries: [],
    epgData: {},
    selectedCategoryId: null,
    selectedMovieCategoryId: null,
    selectedSeriesCategoryId: null,
    seriesNews: noSeriesNews,
  };
}

function emptyCatalogState() {
  return { accountInfo: null, ...emptyCatalogLists() };
}

/** The catalogue reset: an empty catalogue and nothing playing. */
export function catalogReset() {
  return { ...emptyCatalogState(), player: idlePlayerState() };
}
