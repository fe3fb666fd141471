import { describe, expect, it } from "vitest";
import { noCatalogFilter } from "./filtering";
import { parseCatalogFilter } from "./catalogFilter";

describe("parseCatalogFilter", () => {
  it.each([
    [{ year: 2019 }, { year: 2019 }],
    [{ year: 1900 }, {}],
    [{ year: 2019.5 }, {}],
    [{ year: "2019" }, {}],
    [{ year: "2010s" }, { year: "2010s" }],
    [{ year: "older" }, { year: "older" }],
    [{ year: "1980s" }, {}],
    [{ rating: 7 }, { rating: 7 }],
    [{ rating: 9 }, {}],
    [{ rating: "7" }, {}],
    [{ uhd: true }, { uhd: true }],
    [{ uhd: "true" }, {}],
    [{ version: "vostfr" }, { version: "vostfr" }],
    [{ version: "vo" }, {}],
    [
      { year: "2010s", rating: 7 },
      { year: "2010s", rating: 7 },
    ],
    [
      { year: 2001, rating: 8, uhd: true, version: "multi", extra: 1 },
      { year: 2001, rating: 8, uhd: true, version: "multi" },
    ],
  ])("%j gives %j", (saved, expected) => {
    expect(parseCatalogFilter(saved)).toEqual(expected);
  });

  it("gives the shared empty filter when nothing is valid", () => {
    for (const saved of [
      null,
      [],
      "x",
      {},
      { rating: 1 },
      { year: 1900, rating: 9, uhd: "yes", version: "vo" },
    ])
      expect(parseCatalogFilter(saved)).toBe(noCatalogFilter);
  });
});
