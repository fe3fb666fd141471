import { describe, expect, it, vi } from "vitest";
import {
  filterCatalog,
  filterYearChoices,
  isFilterActive,
  noCatalogFilter,
  yearMatchesFilter,
  type CatalogFilter,
  type FilterYear,
} from "./filtering";
import { titleTags } from "./titleTags";
import type { VersionTags } from "./titleTagWords";

const NOW = new Date(2026, 5, 15, 12).getTime();

describe("yearMatchesFilter", () => {
  it.each<[FilterYear, number | undefined, boolean]>([
    [2019, 2019, true],
    [2019, 2018, false],
    ["1990s", 1990, true],
    ["1990s", 1999, true],
    ["1990s", 2000, false],
    ["1990s", 1989, false],
    ["2020s", 2029, true],
    ["2020s", 2030, false],
    ["older", 1989, true],
    ["older", 1990, false],
    ["older", undefined, false],
    [2019, undefined, false],
    ["2010s", NaN, false],
  ])("%s with %s → %s", (filter, year, expected) => {
    expect(yearMatchesFilter(filter, year)).toBe(expected);
  });
});

describe("filter choices and state", () => {
  it("offers none, this year, last year, the decades and older", () => {
    expect(filterYearChoices(NOW)).toEqual([
      undefined,
      2026,
      2025,
      "2020s",
      "2010s",
      "2000s",
      "1990s",
      "older",
    ]);
  });

  it.each<[CatalogFilter, boolean]>([
    [noCatalogFilter, false],
    [{}, false],
    [{ year: "older" }, true],
    [{ rating: 6 }, true],
    [{ uhd: true }, true],
    [{ version: "multi" }, true],
  ])("%j is active: %s", (filter, active) => {
    expect(isFilterActive(filter)).toBe(active);
  });

  it("keeps the empty filter shared and frozen", () => {
    expect(Object.isFrozen(noCatalogFilter)).toBe(true);
  });
});

interface Film {
  stream_id: number;
  name: string;
  year?: string;
  rating?: number | string;
  rating_5based?: number;
}

const films: Film[] = [
  { stream_id: 1, name: "Alpha (1995) 4K", rating: 8.2 },
  { stream_id: 2, name: "Beta VOSTFR", year: "2019", rating: "6.9" },
  { stream_id: 3, name: "Gamma MULTI 2160p", year: "1989", rating_5based: 3.5 },
  { stream_id: 4, name: "Delta (2021) VF" },
  { stream_id: 5, name: "Epsilon", year: "2026", rating: 45 },
];
const tagsOf = (film: Film): VersionTags | undefined => titleTags(film.name);
const ids = (list: readonly Film[]) => list.map((f) => f.stream_id);

describe("filterCatalog", () => {
  it.each<[string, CatalogFilter, number[]]>([
    ["a minimum rating, on the 10-point scale", { rating: 7 }, [1, 3]],
    ["a rating above 10 is no rating", { rating: 6 }, [1, 2, 3]],
    ["one year", { year: 2019 }, [2]],
    ["this year", { year: 2026 }, [5]],
    ["a decade", { year: "2020s" }, [4, 5]],
    ["before 1990", { year: "older" }, [3]],
    ["4K only", { uhd: true }, [1, 3]],
    ["a version language", { version: "vostfr" }, [2]],
    ["French version", { version: "fr" }, [4]],
    ["every member together", { year: "1990s", rating: 8, uhd: true }, [1]],
    ["nothing passes", { year: "2000s" }, []],
  ])("%s", (_, filter, expected) => {
    expect(ids(filterCatalog(films, filter, tagsOf, NOW))).toEqual(expected);
  });

  it("drops items without tags when 4K or a version is asked", () => {
    const none = () => undefined;
    expect(filterCatalog(films, { uhd: true }, none, NOW)).toEqual([]);
    expect(ids(filterCatalog(films, { rating: 8 }, none, NOW))).toEqual([1]);
  });

  it("gives the list itself for an inactive filter", () => {
    expect(filterCatalog(films, noCatalogFilter, tagsOf, NOW)).toBe(films);
    expect(filterCatalog(films, {}, tagsOf, NOW)).toBe(films);
  });

  it("caches per list while the filter and tags function stay the same objects", () => {
    const tags = vi.fn(tagsOf);
    const filter: CatalogFilter = { uhd: true };
    const first = filterCatalog(films, filter, tags, NOW);
    const calls = tags.mock.calls.length;
    expect(filterCatalog(films, filter, tags, NOW)).toBe(first);
    expect(tags.mock.calls.length).toBe(calls);
    // An equal filter in a new object, or another tags function, recomputes.
    expect(filterCatalog(films, { uhd: true }, tags, NOW)).not.toBe(first);
    expect(filterCatalog(films, filter, vi.fn(tagsOf), NOW)).not.toBe(first);
  });
});
