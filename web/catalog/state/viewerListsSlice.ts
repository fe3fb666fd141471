// The active viewer's data at the top level, with its histories and favourites.
import type { StateCreator } from "zustand";
import { emptyViewerData, type ViewerData } from "../records/viewerData";
import { patchAndDerive, type CatalogSlice } from "./catalogSlice";
import type { DeriveInputs, DerivedList } from "./derived";
import { keepIfSame } from "../../foundation/state/update";

export const MAX_HISTORY = 20;

interface ViewerListsActions {
  addToHistory(channelId: number): void;
  setHistory(ids: number[]): void;
  toggleFavorite(channelId: number): void;
  setFavorites(ids: number[]): void;
  addToMovieHistory(movieId: number): void;
  toggleMovieFavorite(movieId: number): void;
  addToSeriesHistory(seriesId: number): void;
  toggleSeriesFavorite(seriesId: number): void;
}

export type ViewerListsSlice = ViewerData & ViewerListsActions;

/** What the lists read: the selections of the catalogue, whose lists follow them. */
type ListsState = ViewerListsSlice & CatalogSlice & DeriveInputs;

type IdList =
  "favorites" | "history" | "movieFavorites" | "movieHistory" | "seriesFavorites" | "seriesHistory";

function putFirst(ids: number[], id: number): number[] {
  const next = [id];
  for (const other of ids) if (other !== id && next.length < MAX_HISTORY) next.push(other);
  return keepIfSame(ids, next);
}

function toggled(ids: number[], id: number): number[] {
  return ids.includes(id) ? ids.filter((other) => other !== id) : ids.concat(id);
}

export const createViewerListsSlice: StateCreator<ListsState, [], [], ViewerListsSlice> = (set) => {
  /** Writes one list; the derived list follows while it shows that selection. */
  const writeList = (
    field: IdList,
    list: DerivedList,
    selection: "favorites" | "history",
    next: (ids: number[], s: ListsState) => number[],
  ) =>
    set((s) => {
      const ids = next(s[field], s);
      if (ids === s[field]) return s;
      const selected =
        list === "streams"
          ? s.selectedCategoryId
          : list === "movies"
            ? s.selectedMovieCategoryId
            : s.selectedSeriesCategoryId;
      return patchAndDerive(s, { [field]: ids }, selected === selection ? [list] : []);
    });

  return {
    ...emptyViewerData(),
    setHistory: (ids) => writeList("history", "streams", "history", () => ids),
    addToHistory: (id) => writeList("history", "streams", "history", (ids) => putFirst(ids, id)),
    setFavorites: (ids) => writeList("favorites", "streams", "favorites", () => ids),
    toggleFavorite: (id) =>
      writeList("favorites", "streams", "favorites", (ids) => toggled(ids, id)),
    addToMovieHistory: (id) =>
      writeList("movieHistory", "movies", "history", (ids) => putFirst(ids, id)),
    toggleMovieFavorite: (id) =>
      writeList("movieFavorites", "movies", "favorites", (ids) => toggled(ids, id)),
    addToSeriesHistory: (id) =>
      writeList("seriesHistory", "series", "history", (ids) => putFirst(ids, id)),
    toggleSeriesFavorite: (id) =>
      writeList("seriesFavorites", "series", "favorites", (ids) => toggled(ids, id)),
  };
};
