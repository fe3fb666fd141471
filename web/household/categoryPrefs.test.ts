import { describe, expect, it } from "vitest";
import {
  categoryPrefsKey,
  categoryState,
  emptyCategoryPrefs,
  hiddenCategoryIds,
  sortCategoriesByPrefs,
  type CategoryPrefs,
} from "./categoryPrefs";
import type { CategoryState } from "./types";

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

describe("categoryState", () => {
  // Columns: adult viewer without a code, adult viewer with a code, kids without, kids with.
  it.each<[CategoryState | "none", boolean, CategoryState[]]>([
    ["none", false, ["shown", "shown", "shown", "shown"]],
    ["none", true, ["shown", "locked", "hidden", "hidden"]],
    ["shown", false, ["shown", "shown", "shown", "shown"]],
    ["shown", true, ["shown", "shown", "hidden", "hidden"]],
    ["hidden", false, ["hidden", "hidden", "hidden", "hidden"]],
    ["hidden", true, ["hidden", "hidden", "hidden", "hidden"]],
    ["locked", false, ["shown", "locked", "hidden", "hidden"]],
    ["locked", true, ["shown", "locked", "hidden", "hidden"]],
  ])("stored %s, adult name %s", (stored, adult, expected) => {
    const category = { category_id: "9", category_name: adult ? "Films X" : "Cinéma" };
    const p: CategoryPrefs = { states: stored === "none" ? {} : { "9": stored }, order: [], at: 1 };
    const states = [
      [false, false],
      [false, true],
      [true, false],
      [true, true],
    ].map(([kids, codeSet]) => categoryState(category, p, codeSet, kids));
    expect(states).toEqual(expected);
  });

  it("follows a renamed category", () => {
    const category = { category_id: "9", category_name: "Cinéma" };
    expect(categoryState(category, emptyCategoryPrefs, true, false)).toBe("shown");
    category.category_name = "XXX";
    expect(categoryState(category, emptyCategoryPrefs, true, false)).toBe("locked");
  });
});

describe("sortCategoriesByPrefs", () => {
  const list = ["a", "b", "c", "d", "e"].map((id) => ({ category_id: id }));
  it.each([
    ["no order keeps the list", [], ["a", "b", "c", "d", "e"]],
    ["ordered ones first, the others in their own order", ["d", "b"], ["d", "b", "a", "c", "e"]],
    ["unknown ids in the order are skipped", ["x", "e", "y"], ["e", "a", "b", "c", "d"]],
    ["a repeated id keeps its first place", ["c", "a", "c"], ["c", "a", "b", "d", "e"]],
  ])("%s", (_, order, expected) => {
    const sorted = sortCategoriesByPrefs(list, { states: {}, order, at: 1 });
    expect(sorted.map((c) => c.category_id)).toEqual(expected);
    expect(sorted).not.toBe(list);
  });

  it("is stable for equal ids and compares numeric ids as text", () => {
    const twins = [
      { category_id: 2 as unknown as string, n: 1 },
      { category_id: "1", n: 2 },
      { category_id: "2", n: 3 },
    ];
    const sorted = sortCategoriesByPrefs(twins, { states: {}, order: ["2"], at: 1 });
    expect(sorted.map((c) => c.n)).toEqual([1, 3, 2]);
  });
});
