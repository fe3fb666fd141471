import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "./store";
import { noSeriesNews } from "./catalogReset";
import { countUpdates, resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel, movie, series, subscription } from "../testing/records";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const NOW = 1_700_000_000_000;
const DAY = 86_400;
const state = () => appStore.getState();
const ids = (list: { stream_id?: number; series_id?: number }[]) =>
  list.map((i) => i.series_id ?? i.stream_id);

beforeEach(() => {
  resetAppStore();
  vi.useFakeTimers({ now: NOW });
});
afterEach(() => vi.useRealTimers());

describe("the live selection", () => {
  const list = [channel(1, "1"), channel(2, "2"), channel(3, "1"), channel(4, "2")];

  it.each([
    [null, [1, 2, 3, 4]],
    ["1", [1, 3]],
    ["9", []],
    ["favorites", [4, 1]],
    ["history", [3, 2]],
  ])("selection %s gives %j", (selection, expected) => {
    a.setFavorites([4, 99, 1]);
    a.setHistory([3, 2]);
    a.setLiveStreams(list);
    a.setSelectedCategoryId(selection);
    expect(ids(state().filteredStreams)).toEqual(expected);
  });

  it("with no selection is the list itself", () => {
    a.setLiveStreams(list);
    expect(state().filteredStreams).toBe(list);
  });

  it("follows the favourites and history in the same update", () => {
    a.setLiveStreams(list);
    a.setSelectedCategoryId("favorites");
    const seen: number[][] = [];
    const unsubscribe = appStore.subscribe((s) => seen.push(ids(s.filteredStreams) as number[]));
    a.toggleFavorite(2);
    a.toggleFavorite(4);
    a.toggleFavorite(2);
    a.addToHistory(3);
    unsubscribe();
    expect(seen).toEqual([[2], [2, 4], [4], [4]]);
  });

  it("keeps its identity when the selection gives the same channels", () => {
    a.setLiveStreams(list);
    a.setSelectedCategoryId("1");
    const before = state().filteredStreams;
    a.setFavorites([1]);
    expect(state().filteredStreams).toBe(before);
  });
});

describe("film and series selections", () => {
  it("lists started films before the explicit history, once each", () => {
    a.setProfiles([subscription("s1")]);
    a.setActiveProfile("s1");
    a.setMovies([movie(1), movie(2), movie(3), movie(4)]);
    appStore.setState({
      movieHistory: [4, 2],
      resumePositions: {
        "s1:movie:3": { time: 40, duration: 100, at: 10 },
        "s1:movie:2": { time: 40, duration: 100, at: 20 },
        "s2:movie:1": { time: 40, duration: 100, at: 30 },
      },
    });
    a.setSelectedMovieCategoryId("history");
    expect(ids(state().filteredMovies)).toEqual([2, 3, 4]);
  });

  it("puts series with news first in the history, and recomputes on new news", () => {
    a.setProfiles([subscription("s1")]);
    a.setActiveProfile("s1");
    a.setSeries([series(1), series(2), series(3)]);
    appStore.setState({
      seriesHistory: [1, 2],
      resumePositions: { "s1:episode:77": { time: 40, duration: 100, at: 5, series: 3 } },
    });
    a.setSelectedSeriesCategoryId("history");
    expect(ids(state().filteredSeries)).toEqual([3, 1, 2]);
    a.setSeriesNews({ "2": "season", "9": "episode" });
    expect(ids(state().filteredSeries)).toEqual([2, 3, 1]);
  });

  it("selects new items by their added time, newest first", () => {
    a.setMovies([
      movie(1, "10", { added: String(NOW / 1000 - 29 * DAY) }),
      movie(2, "10", { added: NOW - 1000 }),
      movie(3, "10", { added: NOW / 1000 - 31 * DAY }),
      movie(4, "10"),
    ]);
    a.setSelectedMovieCategoryId("new");
    expect(ids(state().filteredMovies)).toEqual([2, 1]);
  });
});

describe("other catalogue actions", () => {
  it("sets one channel's guide and keeps the others", () => {
    const one = { channel_id: "1", events: [] };
    const two = { channel_id: "2", events: [] };
    a.setEpgData(1, one);
    a.setEpgData("2", two);
    expect(state().epgData).toEqual({ "1": one, "2": two });
    const before = state();
    a.setEpgData(1, one);
    expect(state()).toBe(before);
  });

  it("setSeriesNews with the shared empty map changes nothing", () => {
    const updates = countUpdates();
    a.setSeriesNews(noSeriesNews);
    expect(updates()).toBe(0);
  });

  it("applySyncPatch sets the fields and recomputes all three lists at once", () => {
    a.setLiveStreams([channel(1), channel(2)]);
    a.setMovies([movie(5), movie(6)]);
    a.setSeries([series(7), series(8)]);
    a.setSelectedCategoryId("favorites");
    a.setSelectedMovieCategoryId("favorites");
    a.setSelectedSeriesCategoryId("favorites");
    const updates = countUpdates();
    a.applySyncPatch({ favorites: [2], movieFavorites: [6], seriesFavorites: [7, 8] });
    expect(updates()).toBe(1);
    const s = state();
    expect([ids(s.filteredStreams), ids(s.filteredMovies), ids(s.filteredSeries)]).toEqual([
      [2],
      [6],
      [7, 8],
    ]);
    const before = state();
    a.applySyncPatch({ favorites: s.favorites, view: "home" });
    expect(state()).toBe(before);
  });

  it("setMovieCategories and setSeriesCategories set their lists", () => {
    const cats = [{ category_id: "1", category_name: "A" }];
    a.setMovieCategories(cats);
    a.setSeriesCategories(cats);
    expect(state()).toMatchObject({ movieCategories: cats, seriesCategories: cats });
  });
});
