import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { readAccountInfo } from "./account";
import {
  ACCOUNT_REFUSED,
  AccountRefusedError,
  INVALID_SERIES_DETAILS,
  serverMessage,
} from "./errors";
import { parseEpgListings } from "./guide";
import {
  normalizeCategories,
  normalizeStreams,
  parseSeriesCategories,
  parseSeriesList,
} from "./lists";
import { parseSeriesInfo } from "./seriesInfo";
import { trailerUrl } from "./trailer";
import { parseVodInfo } from "./vodInfo";

const sample = (name: string) =>
  JSON.parse(readFileSync(new URL(`./testdata/${name}`, import.meta.url), "utf8"));
const b64 = (s: string) => Buffer.from(s, "utf8").toString("base64");

describe("account check", () => {
  const answer = { user_info: sample("profile.json"), server_info: sample("server-info.json") };

  it("copies the account fields and the valid time zone", () => {
    expect(readAccountInfo(answer)).toEqual({
      status: "Active",
      exp_date: "1767542400",
      is_trial: "0",
      active_cons: 0,
      max_connections: "5",
      allowed_output_formats: ["m3u8", "ts", "rtmp"],
      timezone: "UTC",
    });
  });

  it("accepts auth as text and any case of active, drops an unknown zone", () => {
    const info = readAccountInfo({
      user_info: { auth: "1", status: "ACTIVE" },
      server_info: { timezone: "Nowhere/Else" },
    });
    expect(info.status).toBe("ACTIVE");
    expect(info).not.toHaveProperty("timezone");
  });

  it.each([
    ["no user_info", {}],
    ["auth 0", { user_info: { auth: 0, status: "Active" } }],
    ["expired", { user_info: { auth: 1, status: "Expired" } }],
    ["status missing", { user_info: { auth: 1 } }],
    ["not an object", [1]],
    ["null", null],
  ])("refuses %s", (_name, value) => {
    expect(() => readAccountInfo(value)).toThrow(ACCOUNT_REFUSED);
  });

  // [answer, a refusal by the server (not an answer without an account), its message]
  it.each<[string, unknown, boolean, string | undefined]>([
    ["auth 0, no message", { user_info: { auth: 0 } }, true, undefined],
    [
      "expired with a message",
      { user_info: { auth: 1, status: "Expired", message: "Your line expired" } },
      true,
      "Your line expired",
    ],
    [
      "disabled, the message at the top",
      { user_info: { auth: 1, status: "Disabled" }, message: "Contact your reseller" },
      true,
      "Contact your reseller",
    ],
    [
      "banned, an empty message",
      { user_info: { auth: "1", status: "Banned", message: " " } },
      true,
      undefined,
    ],
    ["no account in the answer", { message: "hello" }, false, undefined],
  ])("%s", (_name, value, refused, message) => {
    let error: unknown;
    try {
      readAccountInfo(value);
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(ACCOUNT_REFUSED);
    expect(error instanceof AccountRefusedError).toBe(refused);
    if (refused) expect((error as AccountRefusedError).serverMessage).toBe(message);
  });
});

describe("a server's message", () => {
  const long = "é".repeat(10_000);
  it.each<[string, unknown, string | undefined]>([
    ["plain", "Account expired", "Account expired"],
    [
      "markup stays text",
      "<b>Expired</b> <script>x()</script>",
      "<b>Expired</b> <script>x()</script>",
    ],
    ["line feeds and tabs become spaces", "Line one\r\n\tLine two\u0000", "Line one Line two"],
    ["white space only", " \n ", undefined],
    ["not a text", 42, undefined],
    ["10,000 characters are cut to 200", long, `${"é".repeat(199)}…`],
    ["exactly 200 stay whole", "a".repeat(200), "a".repeat(200)],
    ["a character outside the BMP is never split", "😀".repeat(300), `${"😀".repeat(199)}…`],
  ])("%s", (_name, value, expected) => {
    const shown = serverMessage(value);
    expect(shown).toBe(expected);
    if (shown !== undefined) expect(Array.from(shown).length).toBeLessThanOrEqual(200);
  });
});

describe("live and film categories", () => {
  it("keeps the sample as it is", () => {
    const list = sample("categories.json");
    expect(normalizeCategories(structuredClone(list))).toEqual(list);
  });

  it("turns ids and names into text and drops entries that are not objects", () => {
    const list: unknown[] = [
      { category_id: 12, category_name: 2024 },
      "junk",
      { category_id: null, category_name: null, extra: true },
      null,
      { category_id: true, category_name: "Films" },
      { category_id: "3", category_name: "Films" },
      { category_id: "3", category_name: "Films" },
    ];
    expect(normalizeCategories(list)).toEqual([
      { category_id: "12", category_name: "2024" },
      { category_id: "", category_name: "", extra: true },
      { category_id: "true", category_name: "Films" },
      { category_id: "3", category_name: "Films" },
      { category_id: "3", category_name: "Films" },
    ]);
  });
});

describe("series categories", () => {
  it("keeps valid, trimmed, first-of-id entries only", () => {
    expect(
      parseSeriesCategories([
        { category_id: "12", category_name: " Drama ", parent_id: "3" },
        { category_id: 12, category_name: "Other" },
        { category_id: "x", category_name: "Bad id" },
        { category_id: 13, category_name: "   " },
        { category_id: -1, category_name: "Negative" },
        { category_id: 14, category_name: "Kids", parent_id: null },
        7,
      ]),
    ).toEqual([
      { category_id: "12", category_name: "Drama", parent_id: 3 },
      { category_id: "14", category_name: "Kids", parent_id: 0 },
    ]);
  });

  it("reads the sample", () => {
    expect(parseSeriesCategories(sample("show-categories.json"))).toEqual(
      sample("show-categories.json"),
    );
  });
});

describe("live and film items", () => {
  it("reads the samples without changing their fields", () => {
    const channels = sample("channels.json");
    const movies = sample("movies.json");
    expect(normalizeStreams(structuredClone(channels))).toEqual(channels);
    expect(normalizeStreams(structuredClone(movies))).toEqual(movies);
  });

  it("reads digit-text ids as numbers and drops entries that are not objects", () => {
    const items: unknown[] = [
      { stream_id: "123", name: 42, category_ids: [7] },
      [1, 2],
      "x",
      { stream_id: "12a", name: null, category_id: 9.5, tmdb: 55, tmdb_id: Infinity },
      { stream_id: 5, name: "A", category_ids: ["txt"] },
      { stream_id: 6, name: "B", category_ids: [] },
    ];
    const out = normalizeStreams(items);
    expect(out).toBe(items);
    expect(out).toEqual([
      { stream_id: 123, name: "42", category_ids: [7], category_id: "7" },
      { stream_id: "12a", name: "", category_id: "9.5", tmdb: "55" },
      { stream_id: 5, name: "A", category_ids: ["txt"], category_id: "txt" },
      { stream_id: 6, name: "B", category_ids: [] },
    ]);
  });
});

describe("series list", () => {
  it("reads the sample into exact records", () => {
    const [first] = parseSeriesList(sample("shows.json"));
    expect(first).toEqual({
      num: 1,
      series_id: 15120,
      name: "Medical Heroes (2022)",
      cover: "https://example-iptv.com/images/medical-heroes-cover.jpg",
      plot: "Follow the lives of dedicated medical professionals as they face challenging cases and personal dilemmas in a busy metropolitan hospital.",
      cast: "Jennifer Adams, Richard Carter, Samantha Wright",
      director: "",
      genre: "Drama, Medical",
      releaseDate: "2022-03-15",
      last_modified: "1740596715",
      rating: "7",
      category_id: "1",
      year: "2022",
    });
  });

  it("drops invalid and repeated series; numbers keep the server's positions", () => {
    const out = parseSeriesList([
      {
        series_id: "10",
        name: " A ",
        rating: 7.5,
        tmdb: 77,
        year: 2020,
        last_modified: 1700000000,
        release_date: "2020-01-01",
      },
      { series_id: 10, name: "Again" },
      { series_id: 11, name: "   " },
      { series_id: "x", name: "Bad id" },
      null,
      {
        series_id: 12,
        name: 1984,
        rating: null,
        tmdb: "",
        tmdb_id: "99",
        category_ids: [4],
        cover: 5,
      },
    ]);
    expect(out).toEqual([
      {
        num: 1,
        series_id: 10,
        name: "A",
        rating: "7.5",
        tmdb: "77",
        year: "2020",
        last_modified: "1700000000",
        releaseDate: "2020-01-01",
      },
      { num: 6, series_id: 12, name: "1984", tmdb: "99", category_id: "4" },
    ]);
  });
});

describe("film details", () => {
  it("reads the sample", () => {
    expect(parseVodInfo(sample("movie.json"))).toEqual({
      plot: "A more detailed description of the movie plot that explains the main storyline and characters.",
      cast: "Actor One, Actor Two, Actor Three, Actor Four, Actor Five",
      director: "Director Name",
      genre: "Action, Drama, Sci-Fi",
      releaseDate: "2023-05-15",
      duration: "02:00:00",
      rating: "7.8",
      tmdb: "123456",
      backdrop: "https://example.com/images/backdrop1.jpg",
      poster: "https://example.com/images/cover_big.jpg",
      trailer: "https://www.youtube.com/watch?v=abcdefghijk",
    });
  });

  it("looks through info, movie_data and the answer, key by key", () => {
    const info = parseVodInfo({
      info: {
        plot: "  ",
        description: null,
        cast: null,
        rating: "",
        rating_5based: 4,
        tmdb_id: "tt123",
        cover_big: null,
        backdrop_path: ["ftp://x"],
      },
      movie_data: { overview: "From movie data", actors: "Ann", stream_icon: "HTTPS://img/p.jpg" },
      description: "From the answer",
      youtube_trailer: "https://youtu.be/abcdefghijk",
    });
    expect(info).toEqual({
      // "plot" is blank in info, so "description" (present only on the answer) wins over "overview".
      plot: "From the answer",
      cast: "Ann",
      rating: "4",
      poster: "HTTPS://img/p.jpg",
      trailer: "https://www.youtube.com/watch?v=abcdefghijk",
    });
  });

  it.each([
    ["an unknown film", { info: [] }],
    ["null", null],
    ["a list", []],
  ])("gives nothing for %s", (_name, answer) => {
    expect(parseVodInfo(answer)).toEqual({});
  });
});

describe("trailerUrl", () => {
  const watch = "https://www.youtube.com/watch?v=abcdefghijk";
  it.each([
    [" abcdefghijk ", watch],
    ["https://www.youtube.com/watch?v=abcdefghijk&t=3", watch],
    ["https://youtube.com/embed/abcdefghijk?rel=0", watch],
    ["https://www.youtube.com/shorts/abcdefghijk", watch],
    ["https://youtu.be/abcdefghijk", watch],
    ["http://www.youtube.com/watch?v=abcdefghijk", undefined],
    ["https://m.youtube.com/watch?v=abcdefghijk", undefined],
    ["https://www.youtube.com/watch?v=short", undefined],
    ["https://youtu.be/abcdefghijk/extra", undefined],
    ["https://evil.example/abcdefghijk", undefined],
    ["abcdefghij", undefined],
    [12345678901, "https://www.youtube.com/watch?v=12345678901"],
    [null, undefined],
  ])("%s", (value, expected) => {
    expect(trailerUrl(value)).toBe(expected);
  });
});

describe("series details", () => {
  it("reads the sample", () => {
    const info = parseSeriesInfo(sample("show.json"));
    expect(
      info.seasons.map((s) => [s.number, s.name, s.episodes.map((e) => [e.id, e.number])]),
    ).toEqual([
      [
        1,
        "Season 1",
        [
          [935666, 1],
          [935727, 2],
        ],
      ],
    ]);
    const [episode] = info.seasons[0].episodes;
    expect(episode).toMatchObject({
      season: 1,
      extension: "mp4",
      added: 1740503721,
      image: "https://example-iptv.com/images/small-town-s01e01.jpg",
    });
    expect(episode.title).toBeTypeOf("string");
    expect(info.plot).toMatch(/^A heartwarming drama/);
    expect(info.metadata.trailer).toBe("https://www.youtube.com/watch?v=abcdefghijk");
  });

  it("takes seasons from object keys, numbers episodes and sorts them", () => {
    const info = parseSeriesInfo({
      episodes: {
        "2": [
          { id: "21", episode_num: "2" },
          { id: 20, episode_num: 1, container_extension: ".mkv" },
        ],
        "1": [
          { id: 11 },
          { id: "12", container_extension: "mp4." },
          { id: 11, title: "duplicate" },
          { id: "bad" },
        ],
        note: "ignored",
      },
      seasons: [
        { season_number: "2", name: "Deux" },
        { season_number: 1, name: "" },
      ],
    });
    expect(info.seasons).toEqual([
      {
        number: 1,
        episodes: [
          { id: 11, season: 1, number: 1, title: "", extension: "mp4" },
          { id: 12, season: 1, number: 2, title: "", extension: "mp4" },
        ],
      },
      {
        number: 2,
        name: "Deux",
        episodes: [
          { id: 20, season: 2, number: 1, title: "", extension: "mkv" },
          { id: 21, season: 2, number: 2, title: "", extension: "mp4" },
        ],
      },
    ]);
  });

  it("takes season hints from list positions; entry seasons win", () => {
    const info = parseSeriesInfo({
      episodes: [[{ id: 1 }], [{ id: 2 }, { id: 3, season: 5 }], { id: 4 }],
    });
    expect(info.seasons.map((s) => [s.number, s.episodes.map((e) => e.id)])).toEqual([
      [0, [1]],
      [1, [2, 4]],
      [5, [3]],
    ]);
  });

  it("reads added times in seconds or milliseconds", () => {
    const info = parseSeriesInfo({
      episodes: [
        [
          { id: 1, added: "1740503721000" },
          { id: 2, added: 0 },
          { id: 3, added: 1740503721 },
        ],
      ],
    });
    expect(info.seasons[0].episodes.map((e) => e.added)).toEqual([
      1740503721,
      undefined,
      1740503721,
    ]);
  });

  it("drops thumbnails and plots that repeat the series' own", () => {
    const shared = { movie_image: "https://img/same.jpg", plot: "Same" };
    const same = parseSeriesInfo({
      episodes: {
        "1": [
          { id: 1, info: shared },
          { id: 2, info: shared },
        ],
      },
    });
    expect(same.seasons[0].episodes.map((e) => [e.image, e.plot])).toEqual([
      [undefined, undefined],
      [undefined, undefined],
    ]);

    const single = parseSeriesInfo({
      episodes: { "1": [{ id: 1, info: { movie_image: "https://img/own.jpg", plot: "Own" } }] },
    });
    expect(single.seasons[0].episodes[0]).toMatchObject({
      image: "https://img/own.jpg",
      plot: "Own",
    });

    const cover = parseSeriesInfo({
      info: {
        cover: "https://img/cover.jpg",
        backdrop_path: ["https://img/back.jpg"],
        plot: "Series plot",
      },
      episodes: {
        "1": [
          { id: 1, info: { movie_image: "https://img/cover.jpg", plot: "Series plot" } },
          { id: 2, info: { movie_image: "https://img/back.jpg", plot: "Own" } },
          { id: 3, info: { movie_image: "ftp://img/x.jpg" } },
        ],
      },
    });
    expect(cover.seasons[0].episodes.map((e) => [e.image, e.plot])).toEqual([
      [undefined, undefined],
      [undefined, "Own"],
      [undefined, undefined],
    ]);
  });

  it.each([
    ["no episodes key (unknown series)", { seasons: [], info: { name: null } }],
    ["episodes as text", { episodes: "none" }],
    ["a list answer", []],
    ["null", null],
  ])("fails for %s", (_name, answer) => {
    expect(() => parseSeriesInfo(answer)).toThrow(INVALID_SERIES_DETAILS);
  });
});

describe("guide entries", () => {
  it("reads the samples: Base64 text, timestamps as text, sorted", () => {
    const short = parseEpgListings(sample("short-epg.json").epg_listings);
    expect(short[0]).toEqual({
      id: "17528639",
      title: "fake programme",
      description: "fake description",
      start_timestamp: 1741010222,
      stop_timestamp: 1741012393,
    });
    const full = parseEpgListings(sample("full-epg.json").epg_listings);
    expect(full.length).toBeGreaterThan(0);
    expect(full.every((p) => typeof p.has_archive === "boolean")).toBe(true);
    for (let i = 1; i < full.length; i++)
      expect(full[i].start_timestamp).toBeGreaterThanOrEqual(full[i - 1].start_timestamp);
  });

  it("decodes a mixed answer text by text and drops broken entries", () => {
    const out = parseEpgListings([
      {
        title: b64("Journal de 20 h — Météo"),
        description: 5,
        start_timestamp: 200,
        end_timestamp: "300",
        has_archive: "1",
      },
      {
        id: 9,
        title: "Not base64!",
        description: b64("a\u0001b"),
        start_timestamp: "100",
        stop_timestamp: 150,
        has_archive: 0,
      },
      { title: b64("bad"), start_timestamp: 400, stop_timestamp: 400 },
      { title: b64("bad"), start_timestamp: "x", stop_timestamp: 500 },
      "junk",
    ]);
    expect(out).toEqual([
      {
        id: "9",
        title: "Not base64!",
        description: b64("a\u0001b"),
        start_timestamp: 100,
        stop_timestamp: 150,
        has_archive: false,
      },
      {
        // A plain text beside it does not keep it encoded.
        id: "0",
        title: "Journal de 20 h — Météo",
        description: "",
        start_timestamp: 200,
        stop_timestamp: 300,
        has_archive: true,
      },
    ]);
    expect(parseEpgListings(undefined)).toEqual([]);
  });
});
