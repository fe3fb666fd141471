import { describe, expect, it } from "vitest";
import {
  categoryPrefsKey,
  categoryState,
  emptyCategoryPrefs,
  hiddenCategoryIds,
  type CategoryPrefs,
} from "./categoryPrefs";

const sub = {
  id: "a",
  name: "A",
  baseUrl: "HTTP://Host.tv:8080/ ",
  username: " jo ",
  password: "p",
  createdAt: 1,
};

describe("categoryPrefsKey", () => {
  it.each([
    [
      "xtream with an active subscription",
      { source: "xtream", activeProfileId: "a" },
      "http%3A%2F%2Fhost.tv%3A8080~jo|live",
    ],
    ["xtream without one", { source: "xtream", activeProfileId: null }, "xtream|live"],
    ["an imported list", { source: "m3u", activeProfileId: null }, "m3u|live"],
    ["no source", { source: null, activeProfileId: null }, "none|live"],
  ] as const)("%s", (_, state, key) => {
    expect(categoryPrefsKey("live", { ...state, profiles: [sub] })).toBe(key);
  });

  it("carries the kind", () => {
    expect(categoryPrefsKey("series", { source: "m3u", activeProfileId: null, profiles: [] })).toBe(
      "m3u|series",
    );
  });
});

const categories = [
  { category_id: "1", category_name: "Sport" },
  { category_id: "2", category_name: "XXX Nuit" },
  { category_id: "3", category_name: "Cinéma" },
  { category_id: "4", category_name: "Infos" },
];

const prefs: CategoryPrefs = { states: { "3": "locked", "4": "hidden" }, order: [], at: 1 };

describe("hiddenCategoryIds", () => {
  it.each([
    // [case, code set, unlocked, kids, hidden ids]
    ["no code: locked counts as shown, adult shown", false, false, false, ["4"]],
    ["code set, lock closed: stored and adult locks", true, false, false, ["2", "3", "4"]],
    ["code set, lock open", true, true, false, ["4"]],
    ["kids without a code", false, false, true, ["2", "3", "4"]],
    ["kids with the lock open", true, true, true, ["2", "3", "4"]],
  ])("%s", (_, codeSet, unlocked, kids, ids) => {
    expect([...hiddenCategoryIds(categories, prefs, codeSet, unlocked, kids)].sort()).toEqual(ids);
  });

  it("a stored state wins over the adult default for an adult viewer", () => {
    const shown: CategoryPrefs = { states: { "2": "shown" }, order: [], at: 1 };
    expect(hiddenCategoryIds(categories, shown, true, false, false).size).toBe(0);
    expect(categoryState(categories[1], shown, true, true)).toBe("hidden");
  });

  it("compares numeric ids as text and ignores inherited keys", () => {
    const numeric = [{ category_id: 7 as unknown as string, category_name: "toString" }];
    const p: CategoryPrefs = { states: { "7": "hidden" }, order: [], at: 1 };
    expect([...hiddenCategoryIds(numeric, p, false, false, false)]).toEqual(["7"]);
    expect(hiddenCategoryIds(numeric, emptyCategoryPrefs, false, false, false).size).toBe(0);
  });
});
