import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "./state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { channel, movie, series } from "../catalog/testing/records";
import { isAdultItem, visibleLiveStreams } from "./parentalFilter";
import { lockParental, unlockParental } from "./parentalUnlockStore";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const state = () => appStore.getState();
const ids = (list: { stream_id: number }[]) => list.map((c) => c.stream_id);

beforeEach(() => {
  resetAppStore();
  lockParental();
  appStore.setState({
    source: "m3u",
    liveCategories: [
      { category_id: "1", category_name: "Sport" },
      { category_id: "2", category_name: "XXX Nuit" },
      { category_id: "3", category_name: "Cinéma" },
      { category_id: "4", category_name: "Infos" },
    ],
  });
  a.setLiveStreams([
    channel(1, "1"),
    channel(2, "2"),
    channel(3, "3"),
    channel(4, "4"),
    channel(5, "9"),
  ]);
  state().setCategoryPrefs("m3u|live", {
    states: { "3": "locked", "4": "hidden" },
    order: [],
    at: 1,
  });
});

describe("visibleLiveStreams", () => {
  it.each([
    // [case, code set, lock open, kids, channels left]
    ["no code", false, false, false, [1, 2, 3, 5]],
    ["a code, the lock closed", true, false, false, [1, 5]],
    ["a code, the lock open", true, true, false, [1, 2, 3, 5]],
    ["a kids viewer with the lock open", true, true, true, [1, 5]],
    ["a kids viewer without a code", false, false, true, [1, 5]],
  ])("%s", (_, codeSet, open, kids, expected) => {
    if (codeSet) state().setParentalPin({ hash: "ab".repeat(32), at: 1 });
    if (kids) {
      a.saveViewer({ id: "n-k", name: "K", color: 0, kids: true, at: 1 });
      a.switchViewer("n-k");
    }
    if (open) unlockParental();
    expect(ids(visibleLiveStreams())).toEqual(expected);
  });

  it("uses the prefs of the current source only", () => {
    appStore.setState({ source: "xtream" });
    expect(ids(visibleLiveStreams())).toEqual([1, 2, 3, 4, 5]);
  });

  it("gives the same list while its inputs are unchanged, and a new one when they change", () => {
    const first = visibleLiveStreams();
    a.setSelectedCategoryId("1");
    expect(visibleLiveStreams()).toBe(first);
    state().setParentalPin({ hash: "ab".repeat(32), at: 1 });
    const locked = visibleLiveStreams();
    expect(ids(locked)).toEqual([1, 5]);
    expect(visibleLiveStreams()).toBe(locked);
  });

  it("hands the catalogue's own list back when nothing is left out", () => {
    state().setCategoryPrefs("m3u|live", { states: {}, order: [], at: 2 });
    expect(visibleLiveStreams()).toBe(state().liveStreams);
  });
});

describe("isAdultItem", () => {
  beforeEach(() => {
    a.setMovieCategories([
      { category_id: "10", category_name: "Action" },
      { category_id: "11", category_name: "Adultes" },
      { category_id: "12", category_name: "Sexe et cinéma" },
    ]);
    a.setSeriesCategories([{ category_id: "20", category_name: "FSK 18" }]);
  });

  it.each([
    ["an ordinary film", "movies", movie(1, "10"), false],
    ["a film of an adult category", "movies", movie(2, "11"), true],
    ["a film whose category is adult as a category name only", "movies", movie(3, "12"), true],
    ["a film with an adult name", "movies", movie(4, "10", { name: "Hot XXX Party" }), true],
    [
      "a title adult only as a category name",
      "movies",
      movie(5, "10", { name: "Sexe et cinéma" }),
      false,
    ],
    ["a film of an unknown category", "movies", movie(6, "99"), false],
    ["a film without a category", "movies", movie(7, "10", { category_id: undefined }), false],
    ["a numeric category id", "movies", movie(8, 11 as unknown as string), true],
    ["a series of an adult category", "series", series(1, "20"), true],
    ["a series looked up among the series categories", "series", series(2, "11"), false],
  ] as const)("%s", (_, kind, item, adult) => {
    expect(isAdultItem(kind, item)).toBe(adult);
    expect(isAdultItem(kind, item)).toBe(adult);
  });

  it("follows new category lists", () => {
    const film = movie(1, "10");
    expect(isAdultItem("movies", film)).toBe(false);
    a.setMovieCategories([{ category_id: "10", category_name: "Erotik" }]);
    expect(isAdultItem("movies", film)).toBe(true);
  });
});
