import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "./store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { loadedCatalogue } from "../../catalog/testing/loadedCatalogue";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const state = () => appStore.getState();

beforeEach(() => {
  resetAppStore();
  vi.useFakeTimers({ now: 1_700_000_000_000 });
});
afterEach(() => vi.useRealTimers());

describe("clearData", () => {
  it("goes back to a first start but keeps the device's and household's protections", () => {
    a.setProfiles([subscription("s1")]);
    loadedCatalogue("s1");
    a.setQuickStartDone(true);
    a.setLocale("de");
    a.setView("settings");
    a.setBufferSize("large");
    a.setDisplayDensity("xlarge");
    a.setCatalogSort("movies", "name");
    a.setCategoryPrefs("k|live", { states: { "1": "locked" }, order: [], at: 1 });
    a.setParentalPin({ hash: "b".repeat(64), at: 2 });
    a.toggleFavorite(1);
    a.saveViewer({ id: "n-2", name: "Zoé", color: 1, kids: true, at: 3 });
    a.clearData();
    expect(state()).toMatchObject({
      quickStartDone: false,
      profiles: [],
      activeProfileId: null,
      source: null,
      liveStreams: [],
      favorites: [],
      viewers: [{ id: "main", name: "", color: 0, kids: false, at: 0 }],
      activeViewerId: "main",
      viewerData: {},
      displayDensity: "auto",
      catalogSort: { movies: "provider", series: "provider" },
      settingsAt: { languages: 0, sort: 0 },
      locale: "de",
      view: "settings",
      bufferSize: "large",
      categoryPrefs: { "k|live": { states: { "1": "locked" }, order: [], at: 1 } },
      parentalPin: { hash: "b".repeat(64), at: 2 },
    });
  });
});
