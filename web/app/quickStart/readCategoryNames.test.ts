import { describe, expect, it } from "vitest";
import type { Category } from "../../catalog/types";
import { readCategoryNames } from "./readCategoryNames";

const cats = (...names: string[]): Category[] =>
  names.map((name, i) => ({ category_id: String(i), category_name: name, parent_id: 0 }));
const fail = () => Promise.reject(new Error("no"));

describe("readCategoryNames", () => {
  it.each([
    ["all three answer: live, films, series in order", [true, true, true], ["L", "M", "S"], false],
    ["some fail: the others' names, no error", [false, true, false], ["M"], false],
    ["all fail: the error", [false, false, false], [], true],
  ])("%s", async (_, ok, names, failed) => {
    const client = {
      getLiveCategories: () => (ok[0] ? Promise.resolve(cats("L")) : fail()),
      getMovieCategories: () => (ok[1] ? Promise.resolve(cats("M")) : fail()),
      getSeriesCategories: () => (ok[2] ? Promise.resolve(cats("S")) : fail()),
    };
    const sub = { baseUrl: "http://x.test", username: "u", password: "p" };
    expect(await readCategoryNames(sub, undefined, () => client)).toEqual({ names, failed });
  });
});
