import { describe, expect, it, vi } from "vitest";
import { withMovieDb } from "./testing/moviedbSetup";
import { latestSeasonAirDate } from "./tmdbAnswers";
import {
  tmdbDetails,
  tmdbDetailsCache,
  tmdbLatestSeason,
  tmdbPerson,
  tmdbPersonCache,
} from "./tmdbLookups";

const env = withMovieDb();
const { api } = env;
const image = (size: string, path: string) => `${env.server.imageBase}/${size}${path}`;

const video = (iso: string, type: string, key: string, site = "YouTube") => ({
  iso_639_1: iso,
  type,
  key,
  site,
});

function film(extra: Record<string, unknown>) {
  env.server.setAnswer("/movie/42", { id: 42, title: "Film", ...extra });
  return tmdbDetails("movie", { id: 42, title: "Asked" }, "fr");
}

describe("details mapping", () => {
  const trailers: [string, unknown[], string | undefined][] = [
    [
      "trailer in the language first",
      [
        video("en", "Trailer", "aaaaaaaaaaa"),
        video("fr", "Teaser", "bbbbbbbbbbb"),
        video("fr", "Trailer", "ccccccccccc"),
      ],
      "ccccccccccc",
    ],
    [
      "then a teaser in the language",
      [video("en", "Trailer", "aaaaaaaaaaa"), video("fr", "Teaser", "bbbbbbbbbbb")],
      "bbbbbbbbbbb",
    ],
    [
      "then others, the answer's order breaking ties",
      [video("en", "Trailer", "aaaaaaaaaaa"), video(null as never, "Trailer", "ddddddddddd")],
      "aaaaaaaaaaa",
    ],
    [
      "a 10-character key is ignored",
      [video("fr", "Trailer", "short12345"), video("de", "Teaser", "eeeeeeeeeee")],
      "eeeeeeeeeee",
    ],
    [
      "other sites and types are ignored",
      [video("fr", "Trailer", "fffffffffff", "Vimeo"), video("fr", "Featurette", "ggggggggggg")],
      undefined,
    ],
  ];
  it.each(trailers)("%s", async (_name, results, key) => {
    const details = await film({ videos: { results } });
    expect(details?.trailer).toBe(key ? `https://www.youtube.com/watch?v=${key}` : undefined);
  });

  it.each([
    [
      "the language's logo",
      [
        { iso_639_1: "en", file_path: "/en.png" },
        { iso_639_1: "fr", file_path: "/fr.png" },
      ],
      "/fr.png",
    ],
    [
      "else the English one",
      [
        { iso_639_1: "de", file_path: "/de.png" },
        { iso_639_1: "en", file_path: "/en.png" },
      ],
      "/en.png",
    ],
    [
      "none in either",
      [
        { iso_639_1: "de", file_path: "/de.png" },
        { iso_639_1: null, file_path: "/x.png" },
      ],
      undefined,
    ],
    [
      "a path that is not a text beginning with /",
      [
        { iso_639_1: "fr", file_path: "fr.png" },
        { iso_639_1: "fr", file_path: 7 },
      ],
      undefined,
    ],
  ])("logo: %s", async (_name, logos, path) => {
    const details = await film({ images: { logos } });
    expect(details?.logo).toBe(path ? image("w500", path) : undefined);
  });

  it("keeps 15 cast members and 10 pictures, in the answer's order", async () => {
    const cast = Array.from({ length: 20 }, (_, n) => ({
      id: n + 1,
      name: `P${n}`,
      character: n ? `R${n}` : null,
      profile_path: n % 2 ? `/p${n}.png` : null,
    }));
    const backdrops = Array.from({ length: 14 }, (_, n) => ({ file_path: `/b${n}.png` }));
    const details = await film({ credits: { cast }, images: { backdrops } });
    expect(details?.cast).toHaveLength(15);
    expect(details?.cast.slice(0, 2)).toEqual([
      { id: 1, name: "P0", role: "" },
      { id: 2, name: "P1", role: "R1", photo: image("w185", "/p1.png") },
    ]);
    expect(details?.images).toEqual(backdrops.slice(0, 10).map((b) => image("w780", b.file_path)));
  });

  it.each([
    [
      "score 7.26 → 73, minutes from runtime",
      { vote_average: 7.26, runtime: 128 },
      { score: 73, minutes: 128 },
    ],
    [
      "no score at 0, minutes from episode_run_time",
      { vote_average: 0, runtime: 0, episode_run_time: [42, 50] },
      { score: undefined, minutes: 42 },
    ],
    [
      "mistyped values are absent",
      { vote_average: "8", runtime: "90", episode_run_time: "x" },
      { score: undefined, minutes: undefined },
    ],
  ])("%s", async (_name, fields, expected) => {
    const details = await film(fields);
    expect({ score: details?.score, minutes: details?.minutes }).toEqual(expected);
  });

  it.each([
    ["en", "en"],
    ["EN", undefined],
    ["eng", undefined],
    [12, undefined],
  ])("original_language %j → %j", async (given, expected) => {
    expect((await film({ original_language: given }))?.originalLanguage).toBe(expected);
  });

  it("maps a full answer of the stand-in", async () => {
    const details = await tmdbDetails("tv", { id: "1007", title: "x" }, "en");
    expect(details).toMatchObject({
      title: expect.any(String),
      year: expect.stringMatching(/^[0-9]{4}$/),
      poster: image("w500", "/tv-1007-poster.png"),
      logo: expect.stringContaining("/w500/tv-1007-logo-en"),
      trailer: "https://www.youtube.com/watch?v=T0000001007",
    });
  });

  it("keeps the valid fields of a mistyped answer", async () => {
    const details = await film({
      title: 5,
      name: "Named",
      overview: null,
      genres: [{ name: "Drama" }, { name: 3 }, "Comedy", null],
      credits: {
        cast: [
          { id: "x", name: "No id" },
          { id: -3, name: "Negative" },
          { id: 2.5, name: "Fraction" },
          { id: 9, name: "" },
          { id: 8, name: "Kept" },
        ],
      },
      images: { backdrops: "none", logos: {} },
      backdrop_path: "https://elsewhere/x.png",
      poster_path: "",
    });
    expect(details).toEqual({
      title: "Named",
      overview: "",
      genres: ["Drama"],
      cast: [{ id: 8, name: "Kept", role: "" }],
      images: [],
    });
  });
});

describe("person", () => {
  it("keeps film and series credits with their titles and years", async () => {
    env.server.setAnswer("/person/77", {
      name: "Ana Petit",
      profile_path: "/ana.png",
      combined_credits: {
        cast: [
          {
            media_type: "movie",
            id: 5,
            title: "Un",
            original_title: "One",
            release_date: "2001-02-03",
          },
          { media_type: "tv", id: "6", name: "Deux", original_name: "", first_air_date: "abcd" },
          { media_type: "person", id: 7, title: "No" },
          { media_type: "tv", id: 0, name: "Bad id", first_air_date: "0000-01-01" },
        ],
      },
    });
    expect(await tmdbPerson("77", "fr")).toEqual({
      name: "Ana Petit",
      photo: image("w342", "/ana.png"),
      credits: [
        { kind: "movie", id: 5, titles: ["Un", "One"], year: 2001 },
        { kind: "tv", id: 6, titles: ["Deux"] },
        { kind: "tv", titles: ["Bad id"] },
      ],
    });
  });

  it.each([["1e3"], [-4], [0], ["../movie/1"], [null]])(
    "asks nothing for the id %j",
    async (id) => {
      expect(await tmdbPerson(id, "fr")).toBeNull();
      expect(api()).toEqual([]);
    },
  );
});

describe("ids from answers", () => {
  it.each([["../../account"], [-1], [1.5], ["7"], [null]])("a search result id %j", async (id) => {
    env.server.setAnswer("/search/movie", { results: [{ id }] });
    const details = await tmdbDetails("movie", { title: "Anything" }, "fr");
    if (id === "7") expect(api().map((r) => r.path)).toEqual(["/3/search/movie", "/3/movie/7"]);
    else {
      expect(details).toBeNull();
      expect(api().map((r) => r.path)).toEqual(["/3/search/movie"]);
    }
  });
});

describe("failures", () => {
  it.each(["status=404", "status=429", "status=500", "invalid-json", "reset", "truncate"])(
    "%s gives null and no cache entry",
    async (fault) => {
      env.server.setFaults(fault);
      expect(await tmdbDetails("movie", { id: "1007", title: "x" }, "fr")).toBeNull();
      expect(await tmdbPerson(501, "fr")).toBeNull();
      expect(tmdbDetailsCache.size + tmdbPersonCache.size).toBe(0);
      env.server.setFaults(null);
      expect(await tmdbDetails("movie", { id: "1007", title: "x" }, "fr")).not.toBeNull();
    },
  );

  it("a fault on one route leaves the others answering", async () => {
    env.server.setFaults("status=503,action=person");
    expect(await tmdbPerson(501, "fr")).toBeNull();
    expect(await tmdbDetails("movie", { id: "1007", title: "x" }, "fr")).not.toBeNull();
  });

  it("an answer over 8 MB is refused, not parsed", async () => {
    env.server.setAnswer("/movie/42", { id: 42, overview: "x".repeat(8 * 1024 * 1024) });
    expect(await tmdbDetails("movie", { id: 42, title: "x" }, "fr")).toBeNull();
    expect(tmdbDetailsCache.size).toBe(0);
  });

  it("an answer that is not an object is a failure", async () => {
    env.server.setAnswer("/movie/42", [1, 2]);
    expect(await tmdbDetails("movie", { id: 42, title: "x" }, "fr")).toBeNull();
    expect(tmdbDetailsCache.size).toBe(0);
  });

  it("a stalled answer ends at 15 s", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    env.server.setFaults("stall");
    const pending = tmdbDetails("movie", { id: "1007", title: "x" }, "fr");
    while (api().length === 0) await new Promise((r) => setImmediate(r));
    let settled = false;
    void pending.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(14_900);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(200);
    expect(await pending).toBeNull();
    expect(tmdbDetailsCache.size).toBe(0);
  });

  it.each([
    ["status=404", { at: null }],
    ["status=500", null],
    ["reset", null],
  ])("latest season with %s", async (fault, expected) => {
    env.server.setFaults(fault);
    expect(await tmdbLatestSeason({ id: 1014, title: "x" })).toEqual(expected);
  });

  it.each([
    ["no search result", { results: [] }],
    ["a result without a usable id", { results: [{ id: "x" }] }],
  ])("latest season with %s is {at: null}", async (_name, answer) => {
    env.server.setAnswer("/search/tv", answer);
    expect(await tmdbLatestSeason({ title: "Nothing" })).toEqual({ at: null });
    expect(await tmdbLatestSeason({ title: "[FR] (2020) 4K" })).toEqual({ at: null });
    expect(api()).toHaveLength(1);
  });
});

describe("latestSeasonAirDate", () => {
  const now = Date.parse("2024-06-15T08:00:00Z");
  const noon = (day: string) => Date.parse(`${day}T12:00:00Z`);
  it.each([
    [
      "the highest aired season",
      {
        seasons: [
          { season_number: 1, air_date: "2019-03-01" },
          { season_number: 2, air_date: "2021-05-10" },
          { season_number: 3, air_date: "2024-07-01" },
        ],
      },
      { at: noon("2021-05-10"), season: 2 },
    ],
    [
      "a season airing today counts",
      { seasons: [{ season_number: 4, air_date: "2024-06-15" }] },
      { at: noon("2024-06-15"), season: 4 },
    ],
    [
      "specials do not count; the first air date does",
      {
        first_air_date: "2018-01-02",
        seasons: [
          { season_number: 0, air_date: "2023-01-01" },
          { season_number: 1, air_date: null },
        ],
      },
      { at: noon("2018-01-02") },
    ],
    ["a first air date in the future", { first_air_date: "2025-01-01", seasons: [] }, { at: null }],
    [
      "dates of another form",
      {
        first_air_date: "2018",
        seasons: [
          { season_number: 1, air_date: "2019-3-1" },
          { season_number: "2", air_date: "2019-03-01" },
        ],
      },
      { at: null },
    ],
    [
      "an impossible date",
      { seasons: [{ season_number: 1, air_date: "2019-13-45" }] },
      { at: null },
    ],
    ["not an object", "nope", { at: null }],
  ])("%s", (_name, answer, expected) => {
    expect(latestSeasonAirDate(answer, now)).toEqual(expected);
  });
});

describe("caches", () => {
  it("simultaneous asks share one request", async () => {
    const [a, b] = await Promise.all([
      tmdbDetails("movie", { id: "1007", title: "x" }, "fr"),
      tmdbDetails("movie", { id: "1007", title: "y" }, "fr"),
    ]);
    await Promise.all([tmdbPerson(501, "fr"), tmdbPerson("501", "fr")]);
    expect(a).toBe(b);
    expect(api()).toHaveLength(2);
  });

  it("the 101st details key evicts the oldest, the 51st person too", async () => {
    env.server.setAnswer("/search/movie", { results: [] });
    for (let n = 0; n <= 100; n++) await tmdbDetails("movie", { title: `Title ${n}` }, "fr");
    expect(tmdbDetailsCache.size).toBe(100);
    expect(tmdbDetailsCache.has("movie:Title 0::fr-FR")).toBe(false);
    expect(tmdbDetailsCache.has("movie:Title 1::fr-FR")).toBe(true);
    for (let n = 0; n <= 50; n++) env.server.setAnswer(`/person/${900 + n}`, { name: `P${n}` });
    for (let n = 0; n <= 50; n++) await tmdbPerson(900 + n, "en");
    expect(tmdbPersonCache.size).toBe(50);
    expect([...tmdbPersonCache.keys()][0]).toBe("901:en-US");
  });
});
