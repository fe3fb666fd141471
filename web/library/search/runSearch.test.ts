import { beforeAll, describe, expect, it } from "vitest";
import { channel, movie, series } from "../../catalog/testing/records";
import type { Category, LiveStream, Movie } from "../../catalog/types";
import { foldQuery } from "./fold";
import {
  liveSearchIndexInSlices,
  movieSearchIndexInSlices,
  seriesSearchIndexInSlices,
  type MovieIndex,
} from "./kindIndexes";
import {
  matchTier,
  matchWords,
  TIER_CONTAINS,
  TIER_EXACT,
  TIER_PREFIX,
  TIER_WORD_STARTS,
} from "./matching";
import { runSearch } from "./runSearch";
import { entryAtPosition, searchIndexBuild } from "./searchIndex";
import { openContext } from "./testing";

const named = (names: string[], category = "1") =>
  names.map((name, i) => channel(i + 1, category, { name }));
const liveNames = async (channels: readonly LiveStream[], query: string) =>
  runSearch(
    { live: await liveSearchIndexInSlices(channels) },
    query,
    openContext(),
    null,
  )?.live.items.map((c) => c.name);

describe("the joined text", () => {
  it("holds one hay per entry, line feeds never inside a hay", () => {
    const long = "Word ".repeat(2000);
    const index = searchIndexBuild(["a\nb", long, "------", ""], (name) => ({
      key: foldQuery(name),
      year: name === "" ? 1999 : undefined,
    })).result();
    expect(index.hays).toEqual(["a b", foldQuery(long), "", "1999"]);
    expect(index.text).toBe(index.hays.join("\n") + "\n");
    expect(index.text.split("\n")).toHaveLength(5);
    expect(Array.from(index.starts).at(-1)).toBe(index.text.length);
    for (let m = 0; m < 4; m++) {
      expect(entryAtPosition(index, index.starts[m])).toBe(m);
    }
    expect(searchIndexBuild([], () => ({ key: "" })).result().text).toBe("");
  });

  it("never finds a divider name, finds a name that folds to nothing by its year", async () => {
    const channels = named(["----- SPORT -----", "== Cinema ==", "Spider-Man", "Le -- Mans"]);
    expect(await liveNames(channels, "sport")).toEqual([]);
    expect(await liveNames(channels, "spider")).toEqual(["Spider-Man"]);
    expect(await liveNames(channels, "mans")).toEqual(["Le -- Mans"]);
    const films = [
      movie(1, "10", { name: "!!!", year: "1984" }),
      movie(2, "10", { name: "---- Nouveautés 2024 ----", year: "2024" }),
    ];
    const index = await movieSearchIndexInSlices(films, []);
    const result = runSearch({ movies: index }, "1984", openContext(), null)!;
    expect(result.movies.items.map((i) => i.movie.stream_id)).toEqual([1]);
    expect(runSearch({ movies: index }, "2024", openContext(), null)!.movies.count).toBe(0);
  });
});

describe("matching", () => {
  it.each([
    ["la casa de papel", "la casa de papel", TIER_EXACT],
    ["la casa", "la casa de papel", TIER_PREFIX],
    ["papel casa", "la casa de papel", TIER_WORD_STARTS],
    ["casa la", "la casa de papel", TIER_WORD_STARTS],
    ["asa", "la casa de papel", TIER_CONTAINS],
    ["papel 2017", "la casa de papel 2017", TIER_WORD_STARTS],
  ])("%j in %j is tier %d", (query, hay, tier) => {
    expect(matchTier(hay.replace(/ \d{4}$/, ""), hay, query, query.split(" "))).toBe(tier);
  });

  it("finds every word in any order, inside words and years, once per entry", async () => {
    const channels = named(["Rai Uno", "Uno Rai", "Ukraina", "Rainbow 2001", "Rai Rai Rai"]);
    const index = await liveSearchIndexInSlices(channels);
    expect(Array.from(matchWords(index, ["rai", "uno"]))).toEqual([0, 1]);
    expect(Array.from(matchWords(index, ["rai"]))).toEqual([0, 1, 2, 3, 4]);
    expect(Array.from(matchWords(index, []))).toEqual([]);
    expect(await liveNames(channels, "uno rai")).toEqual(["Uno Rai", "Rai Uno"]);
  });

  it("finds a ligature or a plus sign either way", async () => {
    const channels = named(["Œdipe roi", "Die Straße", "Canal+ Sport", "Canal Sport"]);
    expect(await liveNames(channels, "oedipe")).toEqual(["Œdipe roi"]);
    expect(await liveNames(channels, "strasse")).toEqual(["Die Straße"]);
    expect(await liveNames(channels, "canal+")).toEqual(["Canal+ Sport"]);
  });
});

describe("rank order", () => {
  const categories = [
    { category_id: "fr", category_name: "FR | Sport" },
    { category_id: "none", category_name: "Sport" },
    { category_id: "de", category_name: "DE | Sport" },
  ];
  const ranks = new Map([
    ["fr", 0],
    ["none", 1],
    ["de", 2],
  ]);
  const context = openContext({
    languageRank: { live: ranks, movies: new Map(), series: new Map() },
  });

  it("puts the tier first, then the language, then the shorter key, then catalogue order", async () => {
    const channels = [
      channel(1, "de", { name: "Arte Kino" }),
      channel(2, "none", { name: "Arte Kino" }),
      channel(3, "fr", { name: "Arte Kino Plus" }),
      channel(4, "fr", { name: "Arte Kino" }),
      channel(5, "de", { name: "Arte" }),
      channel(6, "fr", { name: "Arte Kino" }),
      channel(7, "x", { name: "Kino Arte" }),
    ];
    void categories;
    const result = runSearch(
      { live: await liveSearchIndexInSlices(channels) },
      "arte kino",
      context,
      null,
    )!;
    expect(result.live.items.map((c) => c.stream_id)).toEqual([4, 6, 2, 1, 3, 7]);
  });

  it("counts every match and keeps 60", async () => {
    const films = Array.from({ length: 150 }, (_, i) => movie(i + 1, "10", { name: `Alpha ${i}` }));
    const result = runSearch(
      { movies: await movieSearchIndexInSlices(films, []) },
      "alpha",
      openContext(),
      null,
    )!;
    expect(result.movies.count).toBe(150);
    expect(result.movies.items).toHaveLength(60);
    expect(result.movies.items[0].movie.name).toBe("Alpha 0");
  });
});

describe("what the viewer may see", () => {
  const movieCategories: Category[] = [
    { category_id: "10", category_name: "Films" },
    { category_id: "11", category_name: "Films VO" },
  ];
  const films: Movie[] = [
    movie(1, "10", { name: "Dune (2021)", tmdb: "438631" }),
    movie(2, "11", { name: "Dune (2021) VO", tmdb: "438631" }),
    movie(3, "10", { name: "Dune Sexy XXX" }),
  ];
  let index: MovieIndex;
  beforeAll(async () => {
    index = await movieSearchIndexInSlices(films, movieCategories);
  });
  const search = (patch: Parameters<typeof openContext>[0]) =>
    runSearch({ movies: index }, "dune", openContext(patch), null)!.movies;

  it("lists both allowed versions under the group key, one alone under its own id", () => {
    const both = search({});
    expect(both.items[0].id).toBe("t:438631");
    expect(both.items[0].versions.map((f) => f.stream_id)).toEqual([1, 2]);
    const set = (ids: string[]) => new Set(ids);
    const one = search({ out: { live: set([]), movies: set(["11"]), series: set([]) } });
    expect(one.items[0].id).toBe("1");
    expect(one.items[0].versions.map((f) => f.stream_id)).toEqual([1]);
  });

  it.each([
    ["nothing hidden", {}, 2],
    ["a kids viewer loses the adult title", { kids: true }, 1],
    [
      "a hidden category loses its only version",
      {
        out: { live: new Set<string>(), movies: new Set(["10", "11"]), series: new Set<string>() },
      },
      0,
    ],
  ])("%s", (_name, patch, count) => {
    const result = search(patch);
    expect(result.count).toBe(count);
    expect(result.items).toHaveLength(count);
  });

  it("hides channels of hidden categories and adult channels from kids", async () => {
    const channels = [
      channel(1, "1", { name: "Hot Club" }),
      channel(2, "2", { name: "Hot Club 2" }),
      channel(3, "1", { name: "XXX Hot" }),
    ];
    const set = (ids: string[]) => new Set(ids);
    const context = openContext({
      kids: true,
      out: { live: set(["2"]), movies: set([]), series: set([]) },
    });
    const result = runSearch(
      { live: await liveSearchIndexInSlices(channels) },
      "hot",
      context,
      null,
    )!;
    expect(result.live.items.map((c) => c.stream_id)).toEqual([1]);
    expect(result.live.count).toBe(1);
  });

  it("picks the series version nearest the viewer's language", async () => {
    const list = [
      series(1, "de", { name: "Dark", tmdb: "70523" }),
      series(2, "fr", { name: "Dark", tmdb: "70523" }),
    ];
    const ranks = new Map([
      ["de", 2],
      ["fr", 0],
    ]);
    const context = openContext({
      languageRank: { live: new Map(), movies: new Map(), series: ranks },
    });
    const result = runSearch(
      { series: await seriesSearchIndexInSlices(list, []) },
      "dark",
      context,
      null,
    )!;
    expect(result.series.count).toBe(1);
    expect(result.series.items[0].series_id).toBe(2);
  });

  it("reports 0 for a kind without index while the others work", async () => {
    const result = runSearch(
      { live: await liveSearchIndexInSlices(named(["Dune TV"])) },
      "dune",
      openContext(),
      null,
    )!;
    expect(result.live.count).toBe(1);
    expect(result.movies).toEqual({ count: 0, items: [] });
    expect(result.series).toEqual({ count: 0, items: [] });
    expect(runSearch({}, "d", openContext(), null)).toBeNull();
  });
});
