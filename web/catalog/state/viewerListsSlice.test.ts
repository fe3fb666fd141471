import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "./store";
import { countUpdates, resetAppStore } from "../../foundation/state/testing/resetStore";
import { movie, series } from "../testing/records";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const state = () => appStore.getState();
beforeEach(resetAppStore);

describe("histories and favourites", () => {
  it.each([
    ["addToHistory", "history"],
    ["addToMovieHistory", "movieHistory"],
    ["addToSeriesHistory", "seriesHistory"],
  ] as const)("%s puts the id first, once, and keeps 20", (action, field) => {
    for (let id = 1; id <= 25; id++) a[action](id);
    a[action](10);
    const list = state()[field];
    expect(list.length).toBe(20);
    expect(list.slice(0, 3)).toEqual([10, 25, 24]);
    expect(list.filter((id) => id === 10).length).toBe(1);
    const updates = countUpdates();
    a[action](10);
    expect(updates()).toBe(0);
  });

  it.each([
    ["toggleFavorite", "favorites"],
    ["toggleMovieFavorite", "movieFavorites"],
    ["toggleSeriesFavorite", "seriesFavorites"],
  ] as const)("%s appends or removes", (action, field) => {
    a[action](3);
    a[action](1);
    a[action](3);
    expect(state()[field]).toEqual([1]);
  });

  it("recomputes the film and series lists while their selection shows the changed list", () => {
    a.setMovies([movie(1), movie(2)]);
    a.setSeries([series(3), series(4)]);
    a.setSelectedMovieCategoryId("history");
    a.setSelectedSeriesCategoryId("favorites");
    a.addToMovieHistory(2);
    a.toggleSeriesFavorite(4);
    const movies = state().filteredMovies;
    a.toggleMovieFavorite(1);
    a.addToSeriesHistory(3);
    expect(state().filteredMovies).toBe(movies);
    expect(movies.map((m) => m.stream_id)).toEqual([2]);
    expect(state().filteredSeries.map((s) => s.series_id)).toEqual([4]);
  });
});
