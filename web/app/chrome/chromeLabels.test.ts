import { describe, expect, it } from "vitest";
import { appStore, type AppState } from "../state/store";
import type { Category, Subscription } from "../../catalog/types";
import { categoryTitle } from "../../live/catalogue/useCategoryTitle";
import { sourceLabel } from "./useSourceLabel";

const category = (id: string, name: string): Category => ({ category_id: id, category_name: name });

function state(patch: Partial<AppState>): AppState {
  return {
    ...appStore.getInitialState(),
    locale: "en",
    liveCategories: [category("1", "News")],
    movieCategories: [category("10", "Comedy")],
    seriesCategories: [category("20", "Drama")],
    ...patch,
  };
}

describe("category title", () => {
  it.each<[Partial<AppState>, string | undefined]>([
    [{ view: "live", selectedCategoryId: "1" }, "News"],
    [{ view: "replay", selectedCategoryId: "1" }, "News"], // replay counts as live
    [{ view: "movies", selectedMovieCategoryId: "10" }, "Comedy"],
    [{ view: "series", selectedSeriesCategoryId: "20" }, "Drama"],
    [{ view: "live", selectedCategoryId: null }, "All"],
    [{ view: "live", selectedCategoryId: "favorites" }, "Favorites"],
    [{ view: "movies", selectedMovieCategoryId: "history" }, "History"],
    [{ view: "series", selectedSeriesCategoryId: "new" }, "New arrivals"],
    [{ view: "replay", selectedCategoryId: "kept" }, "Saved for later"],
    [{ view: "movies", selectedMovieCategoryId: "1" }, undefined], // a live category is not a film one
    [{ view: "home" }, undefined],
  ])("%j -> %s", (patch, title) => {
    expect(categoryTitle(state(patch))).toBe(title);
  });
});

describe("source label", () => {
  const account: Subscription = {
    id: "a",
    name: "My TV",
    baseUrl: "http://tv.example",
    username: "u",
    password: "p",
    createdAt: 1,
  };
  it.each<[Partial<AppState>, string]>([
    [{ profiles: [account], activeProfileId: "a", source: "xtream" }, "My TV"],
    [{ profiles: [account], activeProfileId: null, source: "m3u" }, "M3U"],
    [{ profiles: [account], activeProfileId: "gone", source: null }, "No subscription set up."],
  ])("%j -> %s", (patch, label) => {
    expect(sourceLabel(state(patch))).toBe(label);
  });
});
