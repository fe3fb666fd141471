import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel } from "../../catalog/testing/records";
import { channelResults } from "./channelResults";
import {
  commitSearchQuery,
  openSearch,
  resetSearch,
  searchFilterForView,
  searchStore,
  setSearchFilter,
  setSearchQuery,
  SEARCH_DEBOUNCE_MS,
} from "./searchStore";

const state = () => searchStore.getState();

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal("requestAnimationFrame", (fn: () => void) => setTimeout(fn, 0));
  resetAppStore();
  resetSearch();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("typing", () => {
  it("searches 250 ms after the last key, clears at once", () => {
    setSearchQuery("a");
    expect(state()).toMatchObject({ query: "a", searched: "a" });
    setSearchQuery("ab");
    vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS - 1);
    expect(state().searched).toBe("a");
    setSearchQuery("abc");
    vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS - 1);
    expect(state().searched).toBe("a");
    vi.advanceTimersByTime(1);
    expect(state().searched).toBe("abc");
    setSearchQuery("ab");
    setSearchQuery("");
    expect(state()).toMatchObject({ query: "", searched: "" });
    vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS);
    expect(state().searched).toBe("");
  });

  it("keeps 60 whole characters of a pasted text, committed at once", () => {
    setSearchQuery("x".repeat(59) + "😀😀" + "y".repeat(20));
    expect(state().query).toBe("x".repeat(59) + "😀");
    commitSearchQuery("dune");
    expect(state()).toMatchObject({ query: "dune", searched: "dune" });
  });
});

describe("opening and resets", () => {
  it.each([
    ["movies", "movies"],
    ["series", "series"],
    ["live", "live"],
    ["replay", "live"],
    ["home", "all"],
    ["settings", "all"],
  ] as const)("the view %s opens the filter %s", (view, filter) => {
    expect(searchFilterForView(view)).toBe(filter);
  });

  it("openSearch empties the query and keeps where it came from", () => {
    appStore.setState({ view: "movies" });
    setSearchQuery("dune");
    openSearch("movies");
    expect(state()).toEqual({ query: "", searched: "", filter: "movies", from: "movies" });
    expect(appStore.getState().view).toBe("search");
    openSearch("all");
    expect(state().from).toBeNull();
    vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS);
    expect(state().searched).toBe("");
  });

  it.each([
    ["viewer", { activeViewerId: "kid" }],
    ["subscription", { activeProfileId: "other" }],
    ["source", { source: "m3u" as const }],
  ])("a change of %s resets the search", (_name, patch) => {
    setSearchFilter("series");
    setSearchQuery("dune");
    appStore.setState(patch);
    vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS);
    expect(state()).toEqual({ query: "", searched: "", filter: "all", from: null });
  });
});

describe("channel counts", () => {
  // 20 channels in three qualities, then 30 of their own.
  const variants = Array.from({ length: 20 }, (_, i) =>
    ["FHD", "HD", "SD"].map((q, j) => channel(i * 3 + j + 1, "1", { name: `Sport ${i + 1} ${q}` })),
  ).flat();
  const loose = Array.from({ length: 30 }, (_, i) =>
    channel(100 + i, "1", { name: `Sport X${i}` }),
  );
  const live = [...variants, ...loose];

  it.each([
    [true, 50, 20],
    [false, 90, 60],
  ])("grouping %s: count %d, rows %d", (groupQualities, count, rows) => {
    const shown = channelResults(variants, 90, {
      liveStreams: live,
      liveCategories: [{ category_id: "1", category_name: "Sport" }],
      groupQualities,
    });
    expect(shown.count).toBe(count);
    expect(shown.rows).toHaveLength(rows);
  });
});
