// The selected lists, recomputed in the same update as the inputs they depend on.
import type { LiveStream, Movie, Series } from "../types";
import { historyFromResume, mergeHistory, selectCatalogItems } from "./catalogSelection";
import { keepIfSame } from "../../foundation/state/update";
import type { ViewerData } from "../records/viewerData";
import type { CatalogFields } from "./catalogFields";

export type DerivedList = "streams" | "movies" | "series";
export const ALL_DERIVED: readonly DerivedList[] = ["streams", "movies", "series"];

/** What the lists are selected by; the active subscription's id comes from the sources. */
export type DeriveInputs = Pick<
  CatalogFields & ViewerData & { activeProfileId: string | null },
  | "liveStreams"
  | "selectedCategoryId"
  | "favorites"
  | "history"
  | "movies"
  | "selectedMovieCategoryId"
  | "movieFavorites"
  | "movieHistory"
  | "series"
  | "selectedSeriesCategoryId"
  | "seriesFavorites"
  | "seriesHistory"
  | "seriesNews"
  | "resumePositions"
  | "activeProfileId"
>;

function filterStreams(s: DeriveInputs): LiveStream[] {
  return selectCatalogItems(s.liveStreams, s.selectedCategoryId, s.favorites, s.history);
}

export function movieHistoryIds(s: DeriveInputs): number[] {
  return mergeHistory(
    historyFromResume(s.resumePositions, s.activeProfileId, "movie"),
    s.movieHistory,
  );
}

export function seriesHistoryIds(s: DeriveInputs): number[] {
  const news = Object.keys(s.seriesNews).map(Number);
  return mergeHistory(
    historyFromResume(s.resumePositions, s.activeProfileId, "series"),
    s.seriesHistory,
    news,
  );
}

function filterMovies(s: DeriveInputs): Movie[] {
  const history = s.selectedMovieCategoryId === "history" ? movieHistoryIds(s) : [];
  return selectCatalogItems(s.movies, s.selectedMovieCategoryId, s.movieFavorites, history);
}

function filterSeries(s: DeriveInputs): Series[] {
  const history = s.selectedSeriesCategoryId === "history" ? seriesHistoryIds(s) : [];
  return selectCatalogItems(s.series, s.selectedSeriesCategoryId, s.seriesFavorites, history);
}

/** The recomputed lists of `next`, keeping the previous arrays where nothing changed. */
export function derive(
  previous: Pick<CatalogFields, "filteredStreams" | "filteredMovies" | "filteredSeries">,
  next: DeriveInputs,
  lists: readonly DerivedList[],
): Partial<CatalogFields> {
  const out: Partial<CatalogFields> = {};
  for (const list of lists) {
    if (list === "streams")
      out.filteredStreams = keepIfSame(previous.filteredStreams, filterStreams(next));
    else if (list === "movies")
      out.filteredMovies = keepIfSame(previous.filteredMovies, filterMovies(next));
    else out.filteredSeries = keepIfSame(previous.filteredSeries, filterSeries(next));
  }
  return out;
}
