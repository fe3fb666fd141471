// The loaded catalogue: lists, the current selections and the lists they select.
import type { StateCreator } from "zustand";
import type { Category, EpgData, LiveStream, Movie, Series } from "../types";
import { emptyCatalogLists } from "./catalogReset";
import { ALL_DERIVED, derive, type DerivedList } from "./derived";
import { changed } from "../../foundation/state/update";
import type { AppData, AppState } from "../../app/state/store";
import type { SeriesNews } from "../../foundation/state/types";

interface CatalogFields {
  liveCategories: Category[];
  selectedCategoryId: string | null;
  liveStreams: LiveStream[];
  filteredStreams: LiveStream[];
  movieCategories: Category[];
  selectedMovieCategoryId: string | null;
  movies: Movie[];
  filteredMovies: Movie[];
  seriesCategories: Category[];
  selectedSeriesCategoryId: string | null;
  series: Series[];
  filteredSeries: Series[];
  epgData: Readonly<Record<string, EpgData>>;
  seriesNews: SeriesNews;
}

interface CatalogActions {
  setSelectedCategoryId(id: string | null): void;
  setLiveStreams(list: LiveStream[]): void;
  setMovieCategories(list: Category[]): void;
  setSelectedMovieCategoryId(id: string | null): void;
  setMovies(list: Movie[]): void;
  setSeriesCategories(list: Category[]): void;
  setSelectedSeriesCategoryId(id: string | null): void;
  setSeries(list: Series[]): void;
  setEpgData(channelId: string | number, data: EpgData): void;
  setSeriesNews(news: SeriesNews): void;
  applySyncPatch(patch: Partial<AppData>): void;
}

export type CatalogSlice = CatalogFields & CatalogActions;

/** Sets the fields and recomputes the given lists in the same update; nothing when nothing differs. */
export function patchAndDerive(
  s: AppState,
  patch: Partial<AppData>,
  lists: readonly DerivedList[],
) {
  if (changed(s, patch) === s) return s;
  return { ...patch, ...derive(s, { ...s, ...patch }, lists) };
}

export const createCatalogSlice: StateCreator<AppState, [], [], CatalogSlice> = (set) => {
  const derived =
    <K extends keyof CatalogFields>(key: K, list: DerivedList) =>
    (value: CatalogFields[K]) =>
      set((s) => patchAndDerive(s, { [key]: value }, [list]));

  return {
    ...emptyCatalogLists(),
    setSelectedCategoryId: derived("selectedCategoryId", "streams"),
    setLiveStreams: derived("liveStreams", "streams"),
    setMovieCategories: (movieCategories) => set((s) => changed(s, { movieCategories })),
    setSelectedMovieCategoryId: derived("selectedMovieCategoryId", "movies"),
    setMovies: derived("movies", "movies"),
    setSeriesCategories: (seriesCategories) => set((s) => changed(s, { seriesCategories })),
    setSelectedSeriesCategoryId: derived("selectedSeriesCategoryId", "series"),
    setSeries: derived("series", "series"),
    setEpgData: (channelId, data) =>
      set((s) => {
        const key = String(channelId);
        return s.epgData[key] === data ? s : { epgData: { ...s.epgData, [key]: data } };
      }),
    setSeriesNews: (seriesNews) =>
      set((s) =>
        patchAndDerive(
          s,
          { seriesNews },
          s.selectedSeriesCategoryId === "history" ? ["series"] : [],
        ),
      ),
    applySyncPatch: (patch) => set((s) => patchAndDerive(s, patch, ALL_DERIVED)),
  };
};
