import { describe, expect, it } from "vitest";
import { newItems, selectCatalogItems } from "./filteringSelection";

const NOW = new Date(2026, 5, 15, 12).getTime();
const daysAgo = (days: number) => NOW / 1000 - days * 86_400;

interface Item {
  stream_id?: number;
  series_id?: number;
  name: string;
  category_id?: string | number;
  added?: number | string;
  last_modified?: string;
}

const films: Item[] = [
  { stream_id: 1, name: "one", category_id: "5", added: daysAgo(29) },
  { stream_id: 2, name: "two", category_id: 7, added: daysAgo(31) },
  { stream_id: 3, name: "three", category_id: "5" },
  { stream_id: 1, name: "one again", category_id: "9", added: daysAgo(2) * 1000 },
  { stream_id: 4, name: "four" },
];
const names = (list: readonly Item[]) => list.map((i) => i.name);

describe("selectCatalogItems", () => {
  it.each<[string, string | number | null, string[]]>([
    ["no selection: the whole list", null, ["one", "two", "three", "one again", "four"]],
    // Shared ids take the later item; unknown ids are skipped; the ids' order holds.
    ["favourites in their order", "favorites", ["four", "one again"]],
    ["history in its order", "history", ["two", "one again"]],
    ["new: the last 30 days, newest first", "new", ["one again", "one"]],
    ["a category compared as text", "5", ["one", "three"]],
    ["a numeric category id", 7, ["two"]],
    ["a category without items", "404", []],
    ["items without a category belong to none", "undefined", []],
  ])("%s", (_, selection, expected) => {
    const out = selectCatalogItems(films, selection, [4, 99, 1], [2, 1, 2000], NOW);
    expect(names(out)).toEqual(expected);
  });

  it("gives the list itself with no selection", () => {
    expect(selectCatalogItems(films, null, [], [], NOW)).toBe(films);
  });

  it("looks series up by series id", () => {
    const series: Item[] = [
      { series_id: 10, stream_id: 1, name: "Dark" },
      { series_id: 11, name: "Lost" },
    ];
    expect(names(selectCatalogItems(series, "favorites", [11, 1, 10], [], NOW))).toEqual([
      "Lost",
      "Dark",
    ]);
  });

  it("builds a new index for a new list object", () => {
    const first = [{ stream_id: 1, name: "a", category_id: "1" }];
    expect(names(selectCatalogItems(first, "1", [], [], NOW))).toEqual(["a"]);
    const next = [{ stream_id: 1, name: "b", category_id: "1" }];
    expect(names(selectCatalogItems(next, "favorites", [1], [], NOW))).toEqual(["b"]);
  });
});

describe("newItems", () => {
  it.each<[string, Item, boolean]>([
    ["added 29 days ago", { stream_id: 1, name: "x", added: daysAgo(29) }, true],
    ["added exactly 30 days ago", { stream_id: 1, name: "x", added: daysAgo(30) }, true],
    ["added 31 days ago", { stream_id: 1, name: "x", added: daysAgo(31) }, false],
    ["without an added time", { stream_id: 1, name: "x" }, false],
    [
      "a series by its last change",
      { series_id: 1, name: "x", last_modified: String(daysAgo(3)) },
      true,
    ],
    ["a series by its added field", { series_id: 1, name: "x", added: daysAgo(3) }, false],
  ])("%s: %s", (_, item, isNew) => {
    expect(newItems([item], NOW).length).toBe(isNew ? 1 : 0);
  });
});
