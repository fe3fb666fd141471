import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore, type AppState } from "./store";
import { countUpdates, resetAppStore } from "../../foundation/state/testing/resetStore";
import { noCatalogFilter } from "../../catalog/state/catalogSelection";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

beforeEach(() => {
  resetAppStore();
  vi.useFakeTimers({ now: 1_700_000_000_000 });
});
afterEach(() => vi.useRealTimers());

const state = () => appStore.getState();

describe("settings actions", () => {
  it("starts from the defaults", () => {
    expect(state()).toMatchObject({
      view: "home",
      displayDensity: "auto",
      pictureMode: "fit",
      bufferSize: "normal",
      stillWatchingHours: 3,
      startScreen: "usual",
      groupQualities: true,
      catalogSort: { movies: "provider", series: "provider" },
      catalogFilters: { movies: noCatalogFilter, series: noCatalogFilter },
      contentLanguages: null,
      unlabelledCategories: true,
      settingsAt: { languages: 0, sort: 0 },
      categoryPrefs: {},
      parentalPin: null,
      quickStartDone: false,
    });
    expect(["fr", "de", "en", "it"]).toContain(state().locale);
    expect(["auto", "integrated"]).toContain(state().playbackPreference);
  });

  const pin = { hash: "a".repeat(64), at: 5 };
  const filter = { rating: 7 as const };
  const prefs = { states: {}, order: ["1"], at: 3 };
  const setters: [string, () => void, Partial<AppState>][] = [
    ["setDisplayDensity", () => a.setDisplayDensity("large"), { displayDensity: "large" }],
    [
      "setPlaybackPreference",
      () => a.setPlaybackPreference("external"),
      { playbackPreference: "external" },
    ],
    ["setPictureMode", () => a.setPictureMode("stretch"), { pictureMode: "stretch" }],
    ["setBufferSize", () => a.setBufferSize("xlarge"), { bufferSize: "xlarge" }],
    ["setStillWatchingHours", () => a.setStillWatchingHours(0), { stillWatchingHours: 0 }],
    ["setStartScreen", () => a.setStartScreen("lastChannel"), { startScreen: "lastChannel" }],
    ["setGroupQualities", () => a.setGroupQualities(false), { groupQualities: false }],
    ["setQuickStartDone", () => a.setQuickStartDone(true), { quickStartDone: true }],
    ["setParentalPin", () => a.setParentalPin(pin), { parentalPin: pin }],
    ["setView", () => a.setView("movies"), { view: "movies" }],
    ["setLocale", () => a.setLocale("it"), { locale: "it" }],
    [
      "setCatalogFilter",
      () => a.setCatalogFilter("series", filter),
      { catalogFilters: { movies: noCatalogFilter, series: filter } },
    ],
    [
      "setCatalogSort",
      () => a.setCatalogSort("movies", "name"),
      { catalogSort: { movies: "name", series: "provider" } },
    ],
    [
      "setCategoryPrefs",
      () => a.setCategoryPrefs("k|live", prefs),
      { categoryPrefs: { "k|live": prefs } },
    ],
    [
      "setContentLanguages",
      () => a.setContentLanguages(null, false),
      { unlabelledCategories: false },
    ],
  ];

  it.each(setters)(
    "%s sets its field, and again with the same value changes nothing",
    (_name, run, expected) => {
      const updates = countUpdates();
      run();
      expect(state()).toMatchObject(expected);
      const after = state();
      run();
      expect(state()).toBe(after);
      expect(updates()).toBe(1);
    },
  );

  it("leaves the state untouched when a value is set to what it is", () => {
    const before = state();
    const updates = countUpdates();
    a.setView("home");
    a.setBufferSize("normal");
    a.setCatalogFilter("movies", noCatalogFilter);
    a.setCatalogSort("movies", "provider");
    a.setContentLanguages(null, true);
    expect(state()).toBe(before);
    expect(updates()).toBe(0);
  });

  it("stamps the sort order change", () => {
    a.setCatalogSort("series", "rating");
    expect(state().catalogSort).toEqual({ movies: "provider", series: "rating" });
    expect(state().settingsAt).toEqual({ languages: 0, sort: 1_700_000_000_000 });
  });

  it("stamps the content languages, except for a kids viewer", () => {
    a.setContentLanguages(["fr", "x-yu"], false);
    expect(state()).toMatchObject({
      contentLanguages: ["fr", "x-yu"],
      unlabelledCategories: false,
      settingsAt: { languages: 1_700_000_000_000, sort: 0 },
    });
    appStore.setState({ viewers: [{ id: "main", name: "", color: 0, kids: true, at: 0 }] });
    const before = state();
    a.setContentLanguages(["de"], true);
    expect(state()).toBe(before);
  });

  it("clears the kept-replay selection when entering live, and only that one", () => {
    a.setSelectedCategoryId("kept");
    a.setView("live");
    expect(state()).toMatchObject({ view: "live", selectedCategoryId: null });
    a.setView("home");
    a.setSelectedCategoryId("favorites");
    a.setView("live");
    expect(state().selectedCategoryId).toBe("favorites");
  });
});
