import { describe, expect, it } from "vitest";
import { computeHome, homeContext, historyRow, pickHero, type HomeInputs } from "./homeModel";
import type { HomeCard, HomeRowId } from "./homeTypes";
import { buildHomeFilter } from "./homeFilter";
import { emptySnapshot, sanitiseSnapshot } from "./snapshot";
import { topRanked } from "./topRanked";
import {
  channel,
  film,
  HOUR,
  homeInputs,
  NOW,
  openFilter,
  resume,
  show,
  SUB,
} from "./testing/fixtures";

const keys = (cards: readonly HomeCard[]) => cards.map((c) => c.key);
const row = (inputs: HomeInputs, id: HomeRowId) =>
  computeHome(inputs).rows.find((r) => r.id === id)?.cards ?? [];

describe("history shelf", () => {
  const films = [film(1), film(2), film(3), film(4)];
  const shows = [show(7), show(8), show(9)];

  it.each<{ name: string; extra: Partial<HomeInputs>; expected: string[] }>([
    {
      name: "a film an hour ago, an episode two hours ago, then the plain histories",
      extra: {
        resumePositions: {
          [`${SUB}:movie:1`]: resume(NOW - HOUR),
          [`${SUB}:episode:70`]: resume(NOW - 2 * HOUR, { series: 7, season: 1, episode: 2 }),
        },
        movieHistory: [2],
        seriesHistory: [8],
      },
      expected: ["movie:1", "episode:7", "movie:2", "series:8"],
    },
    {
      name: "film history A, B, C with series history X interleave",
      extra: { movieHistory: [1, 2, 3], seriesHistory: [9] },
      expected: ["movie:1", "series:9", "movie:2", "movie:3"],
    },
    {
      name: "a series with a resume entry is an episode card only",
      extra: {
        resumePositions: { [`${SUB}:episode:71`]: resume(NOW - HOUR, { series: 7 }) },
        seriesHistory: [7, 8],
      },
      expected: ["episode:7", "series:8"],
    },
    {
      name: "missing items are skipped",
      extra: { movieHistory: [99, 1], seriesHistory: [98] },
      expected: ["movie:1"],
    },
  ])("$name", ({ extra, expected }) => {
    const inputs = homeInputs({ movies: films, series: shows, ...extra });
    expect(keys(historyRow(homeContext(inputs)))).toEqual(expected);
  });

  it("two versions with resume entries give one card, built from the newest entry", () => {
    const versions = [film(1, { name: "Dune (2021)" }), film(2, { name: "Dune 4K (2021)" })];
    const newest = resume(NOW - HOUR, { time: 1200 });
    const inputs = homeInputs({
      movies: versions,
      resumePositions: {
        [`${SUB}:movie:1`]: resume(NOW - 3 * HOUR),
        [`${SUB}:movie:2`]: newest,
      },
      movieHistory: [1, 2],
    });
    const cards = historyRow(homeContext(inputs));
    expect(keys(cards)).toEqual(["movie:2"]);
    expect(cards[0]).toMatchObject({ position: newest });
    expect(cards[0].kind === "movie" && cards[0].versions).toHaveLength(2);
  });

  it("is empty for an M3U source", () => {
    const inputs = homeInputs({ source: "m3u", movies: films, movieHistory: [1] });
    expect(historyRow(homeContext(inputs))).toEqual([]);
  });
});

describe("channel shelves", () => {
  const channels = [channel(1), channel(2), channel(3, { tv_archive: 1, tv_archive_duration: 7 })];
  const start = Math.floor(NOW / 1000) - 2 * 3600;

  it("a favourite also in the channel history shows only under favourites; replays come first", () => {
    const inputs = homeInputs({
      liveStreams: channels,
      favorites: [1],
      history: [1, 2],
      resumePositions: {
        [`${SUB}:replay:3_${start}`]: resume(NOW - HOUR, { duration: 3600, title: "News" }),
      },
    });
    expect(keys(row(inputs, "favourites"))).toEqual(["live:1"]);
    expect(keys(row(inputs, "recentChannels"))).toEqual([
      `replay:${SUB}:replay:3_${start}`,
      "live:2",
    ]);
  });

  it("an M3U source shows only favourites and recent channels", () => {
    const inputs = homeInputs({
      source: "m3u",
      liveStreams: channels,
      movies: [film(1)],
      series: [show(7)],
      favorites: [1],
      history: [2],
      movieHistory: [1],
      seriesNews: { "7": "episode" },
      resumePositions: { [`${SUB}:replay:3_${start}`]: resume(NOW - HOUR) },
    });
    const { rows } = computeHome(inputs);
    expect(rows.map((r) => [r.id, keys(r.cards)])).toEqual([
      ["favourites", ["live:1"]],
      ["recentChannels", ["live:2"]],
    ]);
  });
});

describe("filters", () => {
  const categories = [
    { category_id: "10", category_name: "EN | Movies" },
    { category_id: "11", category_name: "DE | Filme" },
  ];
  const state = {
    source: "xtream" as const,
    profiles: [],
    activeProfileId: null,
    liveCategories: [],
    movieCategories: categories,
    seriesCategories: [],
    categoryPrefs: {},
    parentalPin: null,
    contentLanguages: ["en"],
    unlabelledCategories: true,
    viewers: [],
    activeViewerId: "",
  };

  it("a film outside the content languages is on history, never on latest films", () => {
    const german = film(2, { category_id: "11", added: "1700000000" });
    const inputs = homeInputs({
      movies: [film(1, { added: "1600000000" }), german],
      movieCategories: categories,
      movieHistory: [2],
      filter: buildHomeFilter(state, emptySnapshot(), false),
    });
    expect(keys(row(inputs, "history"))).toEqual(["movie:2"]);
    expect(keys(row(inputs, "latestFilms"))).toEqual(["movie:1"]);
  });

  it("a locked category stays off while a code is set, even with the lock open", () => {
    const locked = {
      ...state,
      contentLanguages: null,
      parentalPin: { hash: "h", salt: "s" } as never,
      categoryPrefs: { "xtream|movies": { states: { "11": "locked" as const }, order: [], at: 1 } },
    };
    const filter = buildHomeFilter(locked, emptySnapshot(), false);
    const inputs = homeInputs({
      movies: [film(2, { category_id: "11", added: "1700000000" })],
      movieHistory: [2],
      filter,
    });
    expect(filter.blocked.movies.has("11")).toBe(true);
    expect(computeHome(inputs).rows).toEqual([]);
  });
});

describe("latest shelves", () => {
  it("60 newest films that are versions of three titles still give 20 cards", () => {
    const titles = ["Alpha", "Beta", "Gamma"];
    const versions = Array.from({ length: 60 }, (_, i) =>
      film(i + 1, { name: `${titles[i % 3]} (2025) v${i}`, added: String(1_800_000_000 - i) }),
    );
    const older = Array.from({ length: 40 }, (_, i) =>
      film(100 + i, { name: `Old ${i} (2020)`, added: String(1_500_000_000 - i) }),
    );
    const list = [...versions, ...older];
    const groupOf = (m: (typeof list)[number]) =>
      m.stream_id <= 60 ? titles[(m.stream_id - 1) % 3] : null;
    const picked = topRanked(list, "movies", openFilter(), 20, groupOf, (m) => Number(m.added));
    expect(picked).toHaveLength(20);
    expect(picked.slice(0, 3).map((m) => m.stream_id)).toEqual([1, 2, 3]);
    expect(picked.slice(3).map((m) => m.stream_id)).toEqual(
      older.slice(0, 17).map((m) => m.stream_id),
    );
  });

  it("equal ranks keep list order; no rank, no place", () => {
    const list = [film(1), film(2), film(3), film(4)];
    const rank = (m: (typeof list)[number]) => (m.stream_id === 3 ? undefined : 5);
    expect(
      topRanked(list, "movies", openFilter(), 2, () => null, rank).map((m) => m.stream_id),
    ).toEqual([1, 2]);
  });

  const added = String(Math.floor((NOW - 30 * 86_400_000) / 1000));
  const day = 86_400_000;
  it.each([
    {
      name: "season 3 ten days ago",
      at: NOW - 10 * day,
      season: 3,
      expected: { year: 2026, season: 3 },
    },
    { name: "season 3 400 days ago", at: NOW - 400 * day, season: 3, expected: { year: 2025 } },
    { name: "season 1 never labelled", at: NOW - 10 * day, season: 1, expected: { year: 2026 } },
  ])("$name", ({ at, season, expected }) => {
    const series = [show(7, { tmdb: "77", releaseDate: "2019-01-01", last_modified: added })];
    const inputs = homeInputs({ series, seasonDates: { "t:77": { at, season, checked: NOW } } });
    const [card] = row(inputs, "latestSeries");
    expect(card).toMatchObject(expected);
    if (!("season" in expected)) expect(card).not.toHaveProperty("season");
  });

  it("while the lists load, the snapshot's recent films come by year", () => {
    const snapshot = sanitiseSnapshot({
      items: {
        a: { kind: "movie", id: 1, name: "Old", year: "2001" },
        b: { kind: "movie", id: 2, name: "New", year: "2024" },
        c: { kind: "movie", id: 3, name: "None" },
      },
      recent: { movies: ["movie:1", "movie:3", "movie:2"], series: [] },
    });
    expect(keys(row(homeInputs({ snapshot }), "latestFilms"))).toEqual([
      "movie:2",
      "movie:1",
      "movie:3",
    ]);
  });
});

describe("new episodes shelf", () => {
  it("puts the series changed last first, whatever their ids", () => {
    const series = [
      show(2, { last_modified: "1700005000" }),
      show(5, { last_modified: "1700007000" }),
      show(9, { last_modified: "1700009000" }),
    ];
    const inputs = homeInputs({
      series,
      seriesNews: { "2": "episode", "5": "season", "9": "episode" },
    });
    expect(keys(row(inputs, "newEpisodes"))).toEqual(["series:9", "series:5", "series:2"]);
  });
});

describe("hero", () => {
  it.each([
    {
      name: "a started history card first",
      history: [
        { kind: "movie", key: "a" },
        { kind: "movie", key: "b", position: resume(0) },
      ],
      expected: "b",
    },
    {
      name: "else the first film of the history",
      history: [
        { kind: "series", key: "s" },
        { kind: "movie", key: "a" },
      ],
      expected: "a",
    },
    { name: "else the fallback", history: [{ kind: "series", key: "s" }], expected: "f" },
  ])("$name", ({ history, expected }) => {
    const fallback = { kind: "movie", key: "f" } as HomeCard;
    expect(pickHero(history as HomeCard[], fallback)?.key).toBe(expected);
  });

  const snapshot = sanitiseSnapshot({
    items: {
      a: { kind: "movie", id: 5, name: "XXX Hot Night", category: "10" },
      b: { kind: "movie", id: 6, name: "Family Day", category: "12" },
    },
    newest: "movie:5",
  });
  it.each([
    {
      name: "an adult newest film for a grown-up",
      kids: false,
      newest: "movie:5",
      expected: "movie:5",
    },
    { name: "never for a kids viewer", kids: true, newest: "movie:5", expected: undefined },
    {
      name: "a plain newest film for a kids viewer",
      kids: true,
      newest: "movie:6",
      expected: "movie:6",
    },
  ])("snapshot fallback: $name", ({ kids, newest, expected }) => {
    const inputs = homeInputs({ snapshot: { ...snapshot, newest }, filter: openFilter({ kids }) });
    expect(computeHome(inputs).hero?.key).toBe(expected);
  });

  it("the snapshot fallback ignores the language filter but not blocked categories", () => {
    const languages = {
      live: new Set<string>(),
      movies: new Set(["10"]),
      series: new Set<string>(),
    };
    const shown = homeInputs({ snapshot, filter: openFilter({ languages }) });
    expect(computeHome(shown).hero?.key).toBe("movie:5");
    const hidden = homeInputs({ snapshot, filter: openFilter({ blocked: languages }) });
    expect(computeHome(hidden).hero).toBeUndefined();
  });
});

describe("rows", () => {
  it("count every card on all shelves but the latest ones", () => {
    const movies = Array.from({ length: 25 }, (_, i) =>
      film(i + 1, { added: String(1_700_000_000 + i) }),
    );
    const inputs = homeInputs({ movies, movieHistory: movies.map((m) => m.stream_id) });
    const { rows } = computeHome(inputs);
    expect(rows.map((r) => [r.id, r.cards.length, r.count])).toEqual([
      ["history", 25, 25],
      ["latestFilms", 20, undefined],
    ]);
  });
});
