import { describe, expect, it } from "vitest";
import { series } from "../../catalog/testing/records";
import type { Episode, SeriesInfo } from "../../catalog/types";
import type { SeriesSeenEntry } from "../../catalog/records/seriesSeenTypes";
import {
  countEpisodes,
  followedSeries,
  lastModifiedOf,
  newEpisodeKind,
  nextSeenEntry,
  planNewEpisodeChecks,
  sameNews,
} from "./newEpisodes";

/** Seasons from [season, added] pairs, one episode per pair. */
function infoOf(...episodes: [season: number, added?: number][]): SeriesInfo {
  const seasons = new Map<number, Episode[]>();
  episodes.forEach(([season, added], i) => {
    const list = seasons.get(season) ?? [];
    list.push({ id: i + 1, season, number: list.length + 1, title: "", extension: "mp4", added });
    seasons.set(season, list);
  });
  return {
    metadata: {},
    seasons: [...seasons.entries()].map(([number, list]) => ({ number, episodes: list })),
  };
}

const tenInSeasonOne = Array.from({ length: 10 }, () => [1] as [number]);

describe("newEpisodeKind", () => {
  const counted: SeriesSeenEntry = { modified: 1000, episodes: 10, seasons: 1, at: 1 };
  const bare: SeriesSeenEntry = { modified: 1000, at: 1 };
  it.each<[string, SeriesInfo, SeriesSeenEntry, string | null]>([
    ["11th episode in season 1", infoOf(...tenInSeasonOne, [1]), counted, "episode"],
    ["11th episode in season 2", infoOf(...tenInSeasonOne, [2]), counted, "season"],
    ["no more episodes than stored", infoOf(...tenInSeasonOne), counted, null],
    ["fewer episodes than stored", infoOf([1], [1]), counted, null],
    ["no episodes at all", infoOf(), counted, null],
    [
      "a new season without stored seasons",
      infoOf(...tenInSeasonOne, [2]),
      { ...counted, seasons: undefined },
      "episode",
    ],
    ["no counts: one added well after", infoOf([1, 1000], [1, 5000]), bare, "episode"],
    ["no counts: all added after", infoOf([1, 4601], [1, 5000]), bare, null],
    ["no counts: within the grace hour", infoOf([1, 1000], [1, 4600]), bare, null],
    ["no counts: the new one opens a season", infoOf([1, 1000], [2, 9000]), bare, "season"],
    ["no counts: missing added counts as old", infoOf([1], [2], [1, 9000]), bare, "episode"],
    ["no counts: a late special is no season", infoOf([1, 1000], [0, 9000]), bare, "episode"],
  ])("%s", (_, info, entry, kind) => {
    expect(newEpisodeKind(info, entry)).toBe(kind);
  });
});

describe("counts and modification times", () => {
  it("counts specials but takes the highest season that has episodes", () => {
    const info = infoOf([0], [0], [2], [1]);
    info.seasons.push({ number: 7, episodes: [] });
    expect(countEpisodes(info)).toEqual({ seasons: 2, episodes: 4 });
    expect(countEpisodes(infoOf([0]))).toEqual({ seasons: 0, episodes: 1 });
  });

  it.each<[unknown, number]>([
    ["1700000000", 1_700_000_000],
    [1_700_000_000_500, 1_700_000_000],
    [1_700_000_000.9, 1_700_000_000],
    ["soon", 0],
    [undefined, 0],
    [-5, 0],
    [1e300, 0],
  ])("last_modified %s gives %s", (value, seconds) => {
    expect(lastModifiedOf(series(1, "20", { last_modified: value as string }))).toBe(seconds);
  });
});

describe("nextSeenEntry", () => {
  const stored: SeriesSeenEntry = { modified: 1000, seasons: 2, episodes: 10, at: 5000 };
  it.each<[string, number, SeriesSeenEntry | undefined, SeriesInfo | undefined, SeriesSeenEntry]>([
    [
      "counts grow from the info",
      2000,
      stored,
      infoOf([1], [3]),
      { modified: 2000, seasons: 3, episodes: 10, at: 5001 },
    ],
    ["an older time keeps the stored one", 500, stored, undefined, { ...stored, at: 5001 }],
    [
      "no info and a newer time drops counts",
      2000,
      stored,
      undefined,
      { modified: 2000, at: 5001 },
    ],
    ["an empty info keeps counts", 2000, stored, infoOf(), { ...stored, modified: 2000, at: 5001 }],
    [
      "first entry from an info",
      2000,
      undefined,
      infoOf([1]),
      { modified: 2000, seasons: 1, episodes: 1, at: 4000 },
    ],
  ])("%s", (_, modified, entry, info, expected) => {
    expect(nextSeenEntry(modified, entry, info, 4000)).toEqual(expected);
  });

  it("drops the baseline flag", () => {
    const next = nextSeenEntry(2000, { modified: 1000, at: 1, baseline: true }, undefined, 9);
    expect(next.baseline).toBeUndefined();
  });
});

describe("planNewEpisodeChecks", () => {
  const list = [1, 2, 3, 4].map((id) => series(id, "20", { last_modified: String(id * 1000) }));
  const base = {
    series: list,
    subscriptionId: "s1",
    decisions: new Map<string, "episode" | "season" | null>([
      ["s1|2|1000|||2000", "episode"],
      ["s1|3|1000|||3000", null],
      ["s1|4|1000|||4000", "season"],
    ]),
    now: 1_500_000,
  };
  const old = { modified: 1000, at: 1 };

  it("baselines first sights, checks the undecided, gives the decided news", () => {
    const plan = planNewEpisodeChecks({
      ...base,
      followed: [1, 2, 3, 4, 99],
      seen: { "s1:2": old, "s1:3": old, "s1:4": old },
    });
    expect(plan.baselines).toEqual({ "s1:1": { modified: 1000, at: 1_000_000, baseline: true } });
    expect(plan.checks).toEqual([]);
    expect(plan.news).toEqual({ 2: "episode", 4: "season" });
    expect([...plan.tracked]).toEqual(["s1:1", "s1:2", "s1:3", "s1:4"]);
  });

  it("baselines never stamp after now, and a grown series without decision is checked", () => {
    const plan = planNewEpisodeChecks({
      ...base,
      now: 500,
      followed: [1, 2],
      seen: { "s1:2": { modified: 1500, at: 1 } },
    });
    expect(plan.baselines["s1:1"].at).toBe(500);
    expect(plan.checks).toEqual([
      {
        id: 2,
        key: "s1|2|1500|||2000",
        seenKey: "s1:2",
        stored: { modified: 1500, at: 1 },
        modified: 2000,
      },
    ]);
  });

  it("tracks at most 300 followed series", () => {
    const many = Array.from({ length: 400 }, (_, i) => series(i + 1, "20", { last_modified: "9" }));
    const plan = planNewEpisodeChecks({
      ...base,
      series: many,
      followed: many.map((s) => s.series_id),
      seen: {},
    });
    expect(plan.tracked.size).toBe(300);
    expect(Object.keys(plan.baselines)).toHaveLength(300);
  });
});

it("followedSeries: started episodes newest first, then history, then favourites, once each", () => {
  const resume = {
    "s1:episode:11": { time: 40, duration: 99, at: 1, series: 7 },
    "s1:episode:12": { time: 40, duration: 99, at: 3, series: 8 },
    "s2:episode:13": { time: 40, duration: 99, at: 9, series: 6 },
  };
  expect(followedSeries(resume, "s1", [9, 7], [8, 5])).toEqual([8, 7, 9, 5]);
});

it("sameNews compares order as well as kinds", () => {
  expect(sameNews({ a: "episode", b: "season" }, { a: "episode", b: "season" })).toBe(true);
  expect(sameNews({ a: "episode", b: "season" }, { b: "season", a: "episode" })).toBe(false);
  expect(sameNews({ a: "episode" }, { a: "season" })).toBe(false);
  expect(sameNews({}, { a: "season" })).toBe(false);
});
