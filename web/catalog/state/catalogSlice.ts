// The loaded catalogue: lists, the current selections and the lists they select.
import type { StateCreator } from "zustand";
import type { Category, EpgData, LiveStream, Movie, Series } from "../types";
import type { CatalogFields } from "./catalogFields";
import { emptyCatalogLists } from "./catalogReset";
import { derive, type DeriveInputs, type DerivedList } from "./derived";
import { changed } from "../../foundation/state/update";
import { indexChannelsSoon } from "../channelVariants";
import type { SeriesNews } from "../../foundation/state/types";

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
}

export type CatalogSlice = CatalogFields & CatalogActions;

/** Sets the fields and recomputes the given lists in the same update; nothing when nothing differs. */
export function patchAndDerive<S extends CatalogFields & DeriveInputs>(
  s: S,
  patch: Partial<S>,
  lists: readonly DerivedList[],
) {
  if (changed(s, patch) === s) return s;
  return { ...patch, ...derive(s, { ...s, ...patch }, lists) };
}

export const createCatalogSlice: StateCreator<CatalogSlice & DeriveInputs, [], [], CatalogSlice> = (
  set,
) => {
  const derived =
    <K extends keyof CatalogFields>(key: K, list: DerivedList) =>
    (value: CatalogFields[K]) =>
      set((s) => patchAndDerive(s, { [key]: value }, [list]));

  const setStreams = derived("liveStreams", "streams");

  return {
    ...emptyCatalogLists(),
    setSelectedCategoryId: derived("selectedCategoryId", "streams"),
    setLiveStreams: (list) => {
      setStreams(list);
      indexChannelsSoon(list);
    },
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
  };
};
