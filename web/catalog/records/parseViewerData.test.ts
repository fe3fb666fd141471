import { describe, expect, it } from "vitest";
import { parseViewerData } from "./parseViewerData";

const resume = (time: number, duration = 3600, extra: Record<string, unknown> = {}) => ({
  time,
  duration,
  at: 5,
  ...extra,
});

describe("parseViewerData", () => {
  it("gives the empty data for what is no record", () => {
    for (const record of [null, 5, "x", [1, 2]]) {
      expect(parseViewerData(record)).toEqual(parseViewerData({}));
    }
    expect(parseViewerData({}).tracksAt).toBe(0);
  });

  it.each([
    ["favorites", [3, 1, 3, -1, 1.5, "2", 2 ** 53, 0], [3, 1, 0]],
    ["movieFavorites", "not a list", []],
    ["history", Array.from({ length: 30 }, (_, i) => i), Array.from({ length: 20 }, (_, i) => i)],
    ["seriesHistory", [7, 7, 8], [7, 8]],
  ])("id list %s", (field, saved, expected) => {
    expect(parseViewerData({ [field]: saved })[field as "favorites"]).toEqual(expected);
  });

  it.each([
    ["audioLanguage", "fr", "fr"],
    ["audioLanguage", "orig", "orig"],
    ["audioLanguage", "auto", null],
    ["audioLanguage", "FR", null],
    ["audioLanguage", "fra", null],
    ["subtitleLanguage", "auto", "auto"],
    ["subtitleLanguage", "de", "de"],
    ["subtitleLanguage", "orig", null],
    ["subtitleLanguage", 3, null],
    ["tracksAt", 123, 123],
    ["tracksAt", Infinity, 0],
    ["tracksAt", "5", 0],
  ])("%s %j gives %j", (field, saved, expected) => {
    expect(parseViewerData({ [field]: saved })[field as "audioLanguage"]).toEqual(expected);
  });

  it("keeps resume entries that make sense, rebuilt from their known fields", () => {
    const parsed = parseViewerData({
      resumePositions: {
        "s:movie:1": resume(20),
        "s:movie:2": resume(100, 100),
        "s:movie:3": resume(100, Infinity),
        "s:movie:4": { time: 100, duration: 200 },
        [`s:movie:${"9".repeat(150)}`]: resume(100),
        "s:movie:5": resume(30, 31, { device: "d".repeat(80), extra: true, title: "" }),
        "s:episode:6": resume(60, 120, {
          series: 9,
          season: 1,
          episode: 2,
          title: "t".repeat(250),
        }),
        "s:episode:7": resume(60, 120, { series: 1.5, season: 1 }),
      },
    });
    expect(parsed.resumePositions).toEqual({
      "s:movie:5": { time: 30, duration: 31, at: 5, device: "d".repeat(60) },
      "s:episode:6": {
        time: 60,
        duration: 120,
        at: 5,
        series: 9,
        season: 1,
        episode: 2,
        title: "t".repeat(200),
      },
      "s:episode:7": { time: 60, duration: 120, at: 5 },
    });
  });

  it("caps the maps on restore, keeping the last entries in saved order", () => {
    const resumePositions: Record<string, unknown> = {};
    const watched: Record<string, unknown> = {};
    const seriesTracks: Record<string, unknown> = {};
    for (let i = 0; i < 2_010; i++) {
      if (i < 210) resumePositions[`s:movie:${i}`] = resume(100);
      watched[`s:movie:${i}`] = i;
      if (i < 205) seriesTracks[`s${i}`] = { audio: "fr" };
    }
    watched.bad = "x";
    const parsed = parseViewerData({ resumePositions, watched, seriesTracks });
    expect(Object.keys(parsed.resumePositions)).toHaveLength(200);
    expect(Object.keys(parsed.resumePositions)[0]).toBe("s:movie:10");
    expect(Object.keys(parsed.watched)).toHaveLength(2_000);
    expect(parsed.watched["s:movie:10"]).toBe(10);
    expect(Object.keys(parsed.seriesTracks)).toHaveLength(200);
    expect(Object.keys(parsed.seriesTracks)[0]).toBe("s5");
  });

  it("keeps the valid track choices per series", () => {
    expect(
      parseViewerData({
        seriesTracks: {
          s1: { audio: "fr", subtitles: null },
          s2: { audio: "orig", subtitles: "EN" },
          s3: { subtitles: "de" },
          x4: { audio: "fr" },
          s5: "fr",
        },
      }).seriesTracks,
    ).toEqual({ s1: { audio: "fr", subtitles: null }, s2: {}, s3: { subtitles: "de" } });
  });

  it("keeps valid series-seen entries without bad counts, at most 300, the newest", () => {
    const seriesSeen: Record<string, unknown> = {
      "sub:12": { modified: 100, at: 1, seasons: 2, episodes: 10, baseline: true },
      "sub:13": { modified: 0, at: 1 },
      "sub:14": { modified: 100, at: 0 },
      "sub:15": { modified: 100, at: 1, seasons: -1 },
      "sub:x": { modified: 100, at: 1 },
      "a:b:16": { modified: 100, at: 1 },
      "sub:17": { modified: 100, at: 1, baseline: "yes" },
    };
    expect(parseViewerData({ seriesSeen }).seriesSeen).toEqual({
      "sub:12": { modified: 100, at: 1, seasons: 2, episodes: 10, baseline: true },
      "sub:15": { modified: 100, at: 1 },
      "sub:17": { modified: 100, at: 1 },
    });
    const many: Record<string, unknown> = {};
    for (let i = 0; i < 320; i++) many[`sub:${i}`] = { modified: 5, at: i + 1 };
    const capped = parseViewerData({ seriesSeen: many }).seriesSeen;
    expect(Object.keys(capped)).toHaveLength(300);
    expect(capped["sub:19"]).toBeUndefined();
    expect(capped["sub:20"]).toBeDefined();
  });

  it("checks remembered versions and kept replays", () => {
    const parsed = parseViewerData({
      movieVersions: {
        "t:12": { id: 12, tags: "2.fr", at: 5 },
        "x:1": { id: 1, tags: "2", at: 5 },
      },
      seriesVersions: { "n:title|2019": { id: 3, tags: "9", at: 5 } },
      replayKept: {
        "sub:12_1700000000": { title: "Le journal", stop: 1700003600, until: 0, at: 9 },
        "sub:13_1700000000": { title: "x", stop: 1700003600, until: 0, at: 9, removed: true },
        "sub:14_1700000000": { title: "x", stop: 0, until: 0, at: 9 },
        "sub|x:15_1700000000": { title: "x", stop: 5, until: 0, at: 9 },
        "sub:16_1700000000": { title: "t".repeat(100), stop: 5, until: -1, at: 9 },
      },
    });
    expect(parsed.movieVersions).toEqual({ "t:12": { id: 12, tags: "2.fr", at: 5 } });
    expect(parsed.seriesVersions).toEqual({});
    expect(parsed.replayKept).toEqual({
      "sub:12_1700000000": { title: "Le journal", stop: 1700003600, until: 0, at: 9 },
      "sub:13_1700000000": { title: "", stop: 0, until: 0, at: 9, removed: true },
    });
  });
});
