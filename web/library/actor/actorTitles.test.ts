import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { movie, series } from "../../catalog/testing/records";
import type { Category } from "../../catalog/types";
import { groupMovieVersions, groupSeriesVersions } from "../../catalog/versionGroups";
import { isAdultItem } from "../../household/parentalFilter";
import type { TmdbCredit } from "../metadata/tmdbTypes";
import { contentFilterContext } from "../search/filterContext";
import {
  actorRowsInSlices,
  catalogueYear,
  collapseActorTitles,
  creditsNewestFirst,
  matchCredits,
  matchCreditsInSlices,
  visibleTitles,
  yearInName,
} from "./actorTitles";

const credit = (titles: string[], year?: number, kind: "movie" | "tv" = "movie"): TmdbCredit => ({
  kind,
  titles,
  year,
});

describe("matchCredits", () => {
  const dune2020 = movie(1, "10", { name: "Dune", year: 2020 });
  const dune1984 = movie(2, "10", { name: "Dune", year: "1984" });
  const amelie = movie(3, "10", { name: "Le Fabuleux Destin d'Amélie Poulain" });
  const undated = movie(4, "10", { name: "Solaris" });
  const bracketed = movie(5, "10", { name: "Heat (1995)" });
  const show = series(6, "20", { name: "Dune", releaseDate: "2024-11-17" });
  const films = [dune2020, dune1984, amelie, undated, bracketed];
  const shows = [show];

  it.each<[string, TmdbCredit[], number[]]>([
    ["a year apart matches, 37 years does not", [credit(["Dune"], 2021)], [1]],
    ["no credit year matches every version", [credit(["Dune"])], [1, 2]],
    [
      "the original title when the title finds nothing",
      [credit(["Amelie", "Le Fabuleux Destin d'Amélie Poulain"], 2001)],
      [3],
    ],
    ["an item without any year matches any year", [credit(["Solaris"], 1972)], [4]],
    ["a year in the name counts", [credit(["Heat"], 1995), credit(["Heat"], 2030)], [5]],
    ["a tv credit looks at the series only", [credit(["Dune"], 2024, "tv")], [6]],
    [
      "one film reached twice is listed once, at its first place",
      [credit(["Solaris"], 2002), credit(["Dune"], 2020), credit(["Solaris"], 1972)],
      [4, 1],
    ],
    ["empty and keyless titles are skipped", [credit(["", "???", "Dune"], 1984)], [2]],
  ])("%s", (_, credits, ids) => {
    const found = matchCredits(credits, films, shows);
    expect(found.map((item) => ("series_id" in item ? item.series_id : item.stream_id))).toEqual(
      ids,
    );
  });

  it("finds the same in slices, pausing inside a title that names many items", async () => {
    const many = Array.from({ length: 700 }, (_, i) =>
      movie(100 + i, "10", { name: i % 3 ? "Dune" : "Heat", year: 1990 + (i % 40) }),
    );
    const credits = [
      credit(["Nothing here", "Dune"], 2001),
      credit(["Heat"]),
      credit(["Dune"], 1995),
      credit(["Solaris"], 1972),
    ];
    let pauses = 0;
    const sliced = await matchCreditsInSlices(credits, [...films, ...many], shows, {
      sliceMs: 0,
      pause: async () => void pauses++,
    });
    expect(sliced).toEqual(matchCredits(credits, [...films, ...many], shows));
    expect(sliced.length).toBeGreaterThan(300);
    expect(pauses).toBeGreaterThan(2);
  });

  it("orders credits newest first, undated last, equals in given order", () => {
    const a = credit(["A"], 2000);
    const b = credit(["B"]);
    const c = credit(["C"], 2010);
    const d = credit(["D"], 2000);
    expect(creditsNewestFirst([a, b, c, d])).toEqual([c, a, d, b]);
  });

  it("reads catalogue years from the fields, else from brackets in the name", () => {
    expect(catalogueYear(show)).toBe(2024);
    expect(catalogueYear(dune1984)).toBe(1984);
    expect(catalogueYear(bracketed)).toBe(1995);
    expect(catalogueYear(undated)).toBeUndefined();
    expect(yearInName("Futurama (2100)")).toBeUndefined();
  });
});

describe("what a viewer sees", () => {
  const categories: Category[] = [
    { category_id: "10", category_name: "Films", parent_id: 0 },
    { category_id: "11", category_name: "Locked films", parent_id: 0 },
    { category_id: "12", category_name: "XXX Adult", parent_id: 0 },
  ];
  const plain = movie(1, "10", { name: "Le Voyage (2019)" });
  const locked = movie(2, "11", { name: "Autre (2019)" });
  const adultCategory = movie(3, "12", { name: "Nuit (2019)" });
  const adultName = movie(4, "10", { name: "XXX Hot Night (2019)" });
  const all = [plain, locked, adultCategory, adultName];

  beforeEach(() => {
    resetAppStore();
    appStore.setState({
      source: "m3u",
      movies: all,
      movieCategories: categories,
      categoryPrefs: { "m3u|movies": { states: { "11": "locked" }, order: [], at: 1 } },
    });
  });

  it.each<[string, boolean, boolean, number[]]>([
    ["a kids viewer", true, false, [1]],
    ["a kids viewer, even with the lock open", true, true, [1]],
    ["an adult viewer, lock closed", false, false, [1]],
    ["an adult viewer, lock open: adult titles still left out", false, true, [1, 2]],
  ])("%s", (_, kids, unlocked, ids) => {
    const state = { ...appStore.getState(), parentalPin: { hash: "h", at: 1 } };
    const context = contentFilterContext(state as never, { unlocked, allLanguages: true, kids });
    const shown = visibleTitles(all, {
      outMovies: context.out.movies,
      outSeries: context.out.series,
      isAdult: (kind, item) => isAdultItem(kind, item, state),
    });
    expect(shown.map((m) => ("stream_id" in m ? m.stream_id : 0))).toEqual(ids);
  });
});

describe("collapseActorTitles", () => {
  it("gives two versions of a film one row that holds both, and series their own rows", () => {
    const hd = movie(1, "10", { name: "Le Voyage (2019) HD" });
    const uhd = movie(2, "10", { name: "Le Voyage (2019) 4K" });
    const fr = series(3, "20", { name: "FR - Les Copains (2010)" });
    const en = series(4, "21", { name: "EN - Les Copains (2010)" });
    const rows = collapseActorTitles(
      [hd, fr, uhd, en],
      groupMovieVersions([hd, uhd], []),
      groupSeriesVersions([fr, en], []),
    );
    expect(rows.items).toHaveLength(2);
    expect(rows.members.get(uhd)).toEqual([hd, uhd]);
    const seriesRow = rows.items.find((item) => "series_id" in item)!;
    expect(rows.members.get(seriesRow)).toHaveLength(2);
  });

  it("gives the same rows in slices as at once, pausing between slices", async () => {
    const tags = ["HD", "4K", "FHD", ""];
    const films = Array.from({ length: 1200 }, (_, i) =>
      movie(i + 1, String(i % 7), { name: `Film ${i % 300} (${2000 + (i % 9)}) ${tags[i % 4]}` }),
    );
    const shows = Array.from({ length: 400 }, (_, i) =>
      series(i + 1, String(i % 5), { name: `${i % 2 ? "FR" : "EN"} - Show ${i % 150}` }),
    );
    const items = [...films, ...shows].reverse();
    const filter = {
      outMovies: new Set(["3"]),
      outSeries: new Set(["4"]),
      isAdult: (_kind: string, item: { name: string }) => item.name.includes("Film 7 "),
    };
    const groups = [groupMovieVersions(films, []), groupSeriesVersions(shows, [])] as const;
    let pauses = 0;
    const sliced = await actorRowsInSlices(items, filter, ...groups, {
      sliceMs: 0,
      pause: async () => void pauses++,
    });
    expect(pauses).toBeGreaterThan(3);
    const whole = collapseActorTitles(visibleTitles(items.slice(), filter), ...groups);
    expect(sliced.items).toEqual(whole.items);
    expect([...sliced.members]).toEqual([...whole.members]);
    expect(sliced.items.length).toBeLessThan(items.length);
  });

  it("keeps every title without groups", () => {
    const a = movie(1);
    const b = series(2);
    expect(collapseActorTitles([a, b], null, null)).toEqual({ items: [a, b], members: new Map() });
  });
});
