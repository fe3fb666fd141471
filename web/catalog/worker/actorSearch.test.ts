import { afterEach, describe, expect, it, vi } from "vitest";
import type { Movie, Series } from "../types";
import {
  actorSearchJob,
  actorTitlesByYear,
  actorTitlesByYearInSlices,
  castLinesInSlices,
  matchActor,
} from "./actorSearch";
import { FakeWorker } from "./testing/fakeWorker";

const job = (name: string, ...lines: string[]) => ({
  from: "actor" as const,
  name,
  casts: lines.join("\n"),
});

describe("matchActor", () => {
  it.each([
    [
      "an accented name, a cast without accents",
      "José García",
      ["m1\tJose Garcia, Ana Petit"],
      ["m1"],
    ],
    ["a cast with accents, a name without", "Jose Garcia", ["s2\tAna Petit; José García"], ["s2"]],
    ["only the last word of a cast entry", "Garcia", ["m1\tJose Garcia"], []],
    ["a plain ASCII cast without the surname", "Marie Curie", ["m1\tPierre Curia, Marie Cure"], []],
    [
      "every separator",
      "Sami Haddad",
      ["m1\tA / Sami Haddad", "m2\tB | sami  haddad", "m3\tC;Sami-Haddad"],
      ["m1", "m2", "m3"],
    ],
    ["a name in another script", "Юрий Гагарин", ["m5\tЮрий Гагарин, Б"], ["m5"]],
    ["a tab too early", "Ana Petit", ["m\tAna Petit", "\tAna Petit"], []],
    ["an empty folded name", " - ", ["m1\t-"], []],
    [
      "the same id twice, and first found first",
      "Ana Petit",
      ["s9\tAna Petit", "m1\tAna Petit", "s9\tAna Petit"],
      ["s9", "m1"],
    ],
  ])("%s", (_, name, lines, ids) => {
    expect(matchActor(job(name, ...lines))).toEqual(ids);
  });
});

describe("actorSearchJob", () => {
  const films: Movie[] = [
    { stream_id: 1, name: "A", cast: "Ana\tPetit,\r\n Sami " },
    { stream_id: 2, name: "B" },
    { stream_id: 3, name: "C", cast: "  " },
  ];
  const shows: Series[] = [{ num: 1, series_id: 7, name: "S", cast: "Yuki Mori" }];

  it("writes one line per title with a cast, films, then series, then the extra titles", () => {
    const extras = [
      { kind: "movie", id: 40, cast: "Jonas Weber" },
      { kind: "series", id: "41", cast: "Chris Dale" },
      { kind: "movie", id: 42, cast: "" },
    ];
    expect(actorSearchJob("Ana Petit", films, shows, extras)).toEqual({
      from: "actor",
      name: "Ana Petit",
      casts: "m1\tAna Petit,  Sami\ns7\tYuki Mori\nm40\tJonas Weber\ns41\tChris Dale",
    });
    expect(actorSearchJob("x", [], [], []).casts).toBe("");
  });

  it("reads each list's casts once", () => {
    const first = actorSearchJob("x", films, shows).casts;
    films[1].cast = "Added later";
    expect(actorSearchJob("x", films, shows).casts).toBe(first);
    expect(actorSearchJob("x", films.slice(), shows).casts).toContain("m2\tAdded later");
  });
});

describe("actorTitlesByYear", () => {
  const films: Movie[] = [
    { stream_id: 1, name: "Old (1999)" },
    { stream_id: 2, name: "New", year: "2021" },
    { stream_id: 3, name: "None" },
    { stream_id: 4, name: "Same year (2021)" },
  ];
  const shows: Series[] = [
    { num: 1, series_id: 1, name: "Show", releaseDate: "2010-05-01" },
    { num: 2, series_id: 2, name: "Show (2030)" },
  ];
  it("orders the found films then series by year, newest first, list order among equals", () => {
    const found = actorTitlesByYear(["s1", "m3", "m1", "m4", "m2", "s2"], films, shows);
    expect(found.map((t) => t.name)).toEqual([
      "Show (2030)",
      "New",
      "Same year (2021)",
      "Show",
      "Old (1999)",
      "None",
    ]);
    expect(actorTitlesByYear([], films, shows)).toEqual([]);
  });
});

describe("the steps in slices", () => {
  const films: Movie[] = Array.from({ length: 3000 }, (_, i) => ({
    stream_id: i,
    name: i % 5 === 0 ? `Film ${i}` : `Film ${i} (${1990 + (i % 37)})`,
    year: i % 7 === 0 ? String(2000 + (i % 11)) : undefined,
    cast: i % 3 === 0 ? undefined : `Person ${i % 13}, Other`,
  }));
  const shows: Series[] = Array.from({ length: 500 }, (_, i) => ({
    num: i,
    series_id: i,
    name: `Show ${i}`,
    releaseDate: i % 4 === 0 ? "" : `${1995 + (i % 20)}-01-01`,
    cast: `Person ${i % 13}`,
  }));
  const ids = [
    ...films.filter((f) => f.stream_id % 4 !== 1).map((f) => `m${f.stream_id}`),
    ...shows.filter((s) => s.series_id % 3 === 0).map((s) => `s${s.series_id}`),
  ];

  /** The whole-list form: every found title, then one stable sort by year. */
  function sortedByYear(): (Movie | Series)[] {
    const wanted = new Set(ids);
    const year = (value: unknown) => (Number.isFinite(Number(value)) && value ? Number(value) : 0);
    const titles = [
      ...films
        .filter((f) => wanted.has(`m${f.stream_id}`))
        .map((item) => ({ item, year: year(item.year ?? /\((\d{4})\)/.exec(item.name)?.[1]) })),
      ...shows
        .filter((s) => wanted.has(`s${s.series_id}`))
        .map((item) => ({ item, year: year(item.releaseDate?.slice(0, 4)) })),
    ];
    return titles.sort((a, b) => b.year - a.year).map((t) => t.item);
  }

  it("give what the whole-list forms give, with pauses between slices", async () => {
    let pauses = 0;
    const options = { sliceMs: 0, pause: async () => void pauses++ };
    const sliced = await actorTitlesByYearInSlices(ids, films, shows, options);
    expect(pauses).toBeGreaterThan(2);
    expect(sliced).toEqual(sortedByYear());
    expect(actorTitlesByYear(ids, films, shows)).toEqual(sliced);

    const listed = films.slice();
    pauses = 0;
    await castLinesInSlices(listed, shows, options);
    expect(pauses).toBeGreaterThan(2);
    const plain = actorSearchJob("x", films.slice(), shows).casts;
    expect(actorSearchJob("x", listed, shows).casts).toBe(plain);
  });
});

describe("runActorSearch", () => {
  afterEach(() => vi.unstubAllGlobals());
  const search = job("Ana Petit", "m1\tAna Petit", "s2\tNobody");

  it.each(["no Worker", "works", "fails to load"] as const)(
    "with %s, finds the same ids",
    async (mode) => {
      vi.resetModules();
      FakeWorker.reset(mode === "fails to load" ? "fails to load" : "works");
      if (mode !== "no Worker") vi.stubGlobal("Worker", FakeWorker);
      const { runActorSearch } = await import("./runActorSearch");
      expect(await runActorSearch(search)).toEqual(["m1"]);
      expect(FakeWorker.created).toHaveLength(mode === "no Worker" ? 0 : 1);
    },
  );

  it.each([
    ["crashes", undefined, "actor"],
    ["answers a failure", "boom", "boom"],
  ])("a worker that %s fails the search", async (what, error, expected) => {
    vi.resetModules();
    FakeWorker.reset(what === "crashes" ? "crashes" : "works");
    if (what !== "crashes")
      FakeWorker.answer = (_, post) => post({ type: "failed", error: error! });
    vi.stubGlobal("Worker", FakeWorker);
    const { runActorSearch } = await import("./runActorSearch");
    await expect(runActorSearch(search)).rejects.toThrow(expected);
  });
});
