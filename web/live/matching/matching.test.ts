import { describe, expect, it } from "vitest";
import type { Category, Movie, Series } from "../../catalog/types";
import { groupMovieVersions } from "../../catalog/versionGroups";
import { parseTitle } from "../../catalog/titleTags";
import {
  bareKey,
  descriptionYears,
  nearKey,
  parseProgrammeTitle,
  stripArticle,
} from "./programmeTitle";
import { matchProgramme, type MatchFilters } from "./matchProgramme";
import { filmTitleIndex, seriesTitleIndex, titleIndexRun } from "./titleIndex";

const key = (title: string) => parseTitle(title).key;

describe("parseProgrammeTitle", () => {
  it.each([
    ["Film : Le Dernier Jour (2019)", key("Le Dernier Jour"), 2019, "film"],
    ["Les Experts S12E03", key("Les Experts"), undefined, "series"],
    ["Les Experts (R) (-12)", key("Les Experts"), undefined, undefined],
    ["Les Experts - 3x12", key("Les Experts"), undefined, "series"],
    ["Tatort, Folge 1101", key("Tatort"), undefined, "series"],
    ["Série TV : Dix pour cent", key("Dix pour cent"), undefined, "series"],
    ["TÉLÉFILM – Noël en fête", key("Noël en fête"), undefined, "film"],
    ["Sitcom | Friends", key("Friends"), undefined, "series"],
    ["Matrix (1999)", key("Matrix"), 1999, undefined],
    ["Matrix (R, 1999)", key("Matrix"), 1999, undefined],
    ["Matrix [VF 1999]", key("Matrix"), 1999, undefined],
    ["Matrix (Série)", key("Matrix"), undefined, "series"],
    ["Matrix (Film, 1999) (Série)", key("Matrix"), 1999, "film"],
    ["Les Experts (Miami)", key("Les Experts (Miami)"), undefined, undefined],
    ["Les Experts (20:45) (+16) (12+)", key("Les Experts"), undefined, undefined],
    ["Brooklyn 99 -", key("Brooklyn 99"), undefined, undefined],
    // "Film :" alone is a title, not a prefix with nothing behind it.
    ["Film :", key("Film"), undefined, undefined],
    // A kind word inside a longer word is no prefix, an episode marker inside one no marker.
    ["Filmstars", key("Filmstars"), undefined, undefined],
    ["Ses1e2", key("Ses1e2"), undefined, undefined],
  ])("%s", (title, wantKey, year, kind) => {
    const parsed = parseProgrammeTitle(title);
    expect(parsed.key).toBe(wantKey);
    expect(parsed.year).toBe(year);
    expect(parsed.kind).toBe(kind);
  });

  it("a bracket holding only a year stays, one with a tag and a year goes", () => {
    expect(parseProgrammeTitle("Dune (2021)").year).toBe(2021);
    // The year stays in the text: the title parser takes it from there.
    expect(parseProgrammeTitle("Dune (2021)").key).toBe(parseTitle("Dune (2021)").key);
    expect(parseProgrammeTitle("Dune (HD, 2021)")).toEqual({ key: key("Dune"), year: 2021 });
  });

  it("years outside 1900..2099 are no year words", () => {
    expect(parseProgrammeTitle("Dune (R, 1899)").key).toBe(parseTitle("Dune (R, 1899)").key);
    expect(parseProgrammeTitle("Dune (R, 2100)").year).toBeUndefined();
  });

  it("reads hostile titles and gives no key for punctuation", () => {
    const long = [
      "a".repeat(100_000),
      "(".repeat(50_000) + ")".repeat(50_000),
      "[(".repeat(50_000),
      "- ".repeat(50_000) + "x",
      " ".repeat(100_000) + "Film",
      "s1".repeat(50_000),
      "Saison ".repeat(15_000),
      "1".repeat(100_000),
      "((a)(b)(c))".repeat(9_000),
    ];
    // Backtracking on any of these would run for minutes and time the test out.
    for (const title of long) expect(typeof parseProgrammeTitle(title).key).toBe("string");
    expect(parseProgrammeTitle("?!… — ;;").key).toBe("");
    expect(parseProgrammeTitle("東京物語").key).toBe(key("東京物語"));
  });
});

describe("keys", () => {
  it.each([
    ["le dernier jour", "dernier jour", ""],
    ["dernier jour le", "dernier jour", ""],
    ["les experts", "experts les", "experts"],
    ["the matrix", "matrix the", "matrix"],
    ["matrix", "", "matrix"],
    ["alien", "", ""],
    ["la la", "la la", ""],
    ["un jour sans fin", "fin jour sans", ""],
  ])("%s → near %s, bare %s", (k, near, bare) => {
    expect(nearKey(k)).toBe(near);
    expect(bareKey(k)).toBe(bare);
  });

  it("stripArticle drops a leading article first, else a trailing one", () => {
    expect(stripArticle(["the", "matrix"])).toEqual(["matrix"]);
    expect(stripArticle(["matrix", "the"])).toEqual(["matrix"]);
    expect(stripArticle(["dune"])).toBeUndefined();
    expect(stripArticle(["dune", "part"])).toBeUndefined();
  });

  it("descriptionYears takes years that touch no other digit", () => {
    expect([
      ...descriptionYears("Tourné en 1999, sorti 2000. Code 120019, 19999, 1899, 2100"),
    ]).toEqual([1999, 2000]);
    expect(descriptionYears("9".repeat(100_000)).size).toBe(0);
  });

  it("files each entry once per key", () => {
    const a = { id: "a" };
    const index = titleIndexRun(
      new Map([
        ["le dernier jour", [a]],
        ["dernier jour le", [a]],
        ["the matrix", [a]],
      ]),
      true,
    ).result();
    expect(index.near.get("dernier jour")).toEqual([a]);
    expect(index.bare.get("matrix")).toEqual([a]);
    expect(titleIndexRun(new Map([["the matrix", [a]]]), false).result().bare.size).toBe(0);
  });
});

let nextId = 1;
function film(name: string, extra: Partial<Movie> = {}): Movie {
  return { stream_id: nextId++, name, category_id: "1", ...extra };
}
function show(name: string, extra: Partial<Series> = {}): Series {
  return { num: nextId, series_id: nextId++, name, category_id: "10", ...extra };
}

const categories: Category[] = [
  { category_id: "1", category_name: "Films" },
  { category_id: "2", category_name: "Films EN" },
  { category_id: "10", category_name: "Séries" },
];

const everyone: MatchFilters = { allowed: () => true, preferred: () => true };

async function indexesOf(films: Movie[], series: Series[] = []) {
  groupMovieVersions(films, categories);
  return {
    films: await filmTitleIndex(films, categories),
    series: await seriesTitleIndex(series),
  };
}

const T0 = 1_700_000_000;
const programme = (title: string, minutes = 100, description = "") => ({
  title,
  description,
  start_timestamp: T0,
  stop_timestamp: T0 + minutes * 60,
});

describe("matchProgramme", () => {
  it("takes the programme's length to tell a film from an episode", async () => {
    const indexes = await indexesOf([film("Dune")], [show("Dune")]);
    const kinds = (title: string, minutes: number) =>
      matchProgramme(programme(title, minutes), indexes, everyone)?.kind;
    expect(kinds("Dune", 65)).toBe("series");
    expect(kinds("Dune", 75)).toBe("film");
    const filmOnly = await indexesOf([film("Le Mépris")]);
    expect(matchProgramme(programme("Le Mépris", 50), filmOnly, everyone)).toBeUndefined();
    expect(matchProgramme(programme("Le Mépris", 100), filmOnly, everyone)?.kind).toBe("film");
    // The title's kind beats the length.
    expect(matchProgramme(programme("Film : Le Mépris", 50), filmOnly, everyone)?.kind).toBe(
      "film",
    );
    expect(kinds("Dune S01E02", 100)).toBe("series");
  });

  it("finds titles by exact, near and bare keys", async () => {
    const matrix = film("Matrix", { year: "1999" });
    const indexes = await indexesOf([film("Le Dernier Jour"), matrix]);
    const found = (title: string, description = "") =>
      matchProgramme(programme(title, 120, description), indexes, everyone);
    expect(found("Dernier Jour, Le")?.kind).toBe("film");
    // A bare key needs the title to say film, or a year.
    expect(found("The Matrix")).toBeUndefined();
    expect(found("Film : The Matrix")).toMatchObject({ movie: matrix, title: "Matrix (1999)" });
    expect(found("The Matrix (R, 1999)")).toMatchObject({ movie: matrix });
    expect(found("The Matrix", "Un film culte de 1999.")).toMatchObject({ movie: matrix });
    expect(found("The Matrix", "Un film culte de 2003.")).toBeUndefined();
  });

  it("skips years more than one apart and scores the rest", async () => {
    const old = film("Dune", { year: "1984" });
    const recent = film("Dune", { year: "2021" });
    const indexes = await indexesOf([old, recent]);
    const found = (title: string, description = "") =>
      matchProgramme(programme(title, 150, description), indexes, everyone);
    expect(found("Dune (R, 2022)")?.kind === "film" && found("Dune (R, 2022)")).toMatchObject({
      movie: recent,
    });
    expect(found("Dune (R, 1985)")).toMatchObject({ movie: old });
    expect(found("Dune (R, 2000)")).toBeUndefined();
    expect(found("Dune", "Le film de David Lynch (1984)")).toMatchObject({ movie: old });
    // No year anywhere: the later film wins on its year.
    expect(found("Dune")).toMatchObject({ movie: recent });
  });

  it("the first of equal scores wins", async () => {
    const first = film("Dune", { tmdb: "1" });
    const second = film("Dune", { tmdb: "2" });
    const indexes = await indexesOf([first, second]);
    expect(matchProgramme(programme("Dune"), indexes, everyone)).toMatchObject({ movie: first });
  });

  it("offers only what the filters allow and prefers the viewer's languages", async () => {
    const fr = film("Dune", { tmdb: "7", category_id: "1" });
    const en = film("Dune", { tmdb: "7", category_id: "2" });
    const indexes = await indexesOf([en, fr]);
    const frenchOnly: MatchFilters = {
      allowed: () => true,
      preferred: (_kind, item) => item.category_id === "1",
    };
    expect(matchProgramme(programme("Dune"), indexes, frenchOnly)).toMatchObject({
      movie: fr,
      entry: [fr],
    });
    const noneAllowed: MatchFilters = { allowed: () => false, preferred: () => true };
    expect(matchProgramme(programme("Dune"), indexes, noneAllowed)).toBeUndefined();
    const englishHidden: MatchFilters = {
      allowed: (_kind, item) => item.category_id !== "2",
      preferred: () => false,
    };
    expect(matchProgramme(programme("Dune"), indexes, englishHidden)).toMatchObject({
      entry: [fr],
    });
  });

  it("names series without a year and by their release date", async () => {
    const series = show("Les Experts", { releaseDate: "2000-10-06" });
    const indexes = await indexesOf([], [series]);
    const found = (title: string) => matchProgramme(programme(title, 45), indexes, everyone);
    expect(found("Les Experts (R) (-12)")).toEqual({
      kind: "series",
      series,
      title: "Les Experts",
    });
    expect(found("Les Experts (R, 2001)")).toMatchObject({ series });
    expect(found("Les Experts (R, 2010)")).toBeUndefined();
    expect(found("")).toBeUndefined();
  });
});
