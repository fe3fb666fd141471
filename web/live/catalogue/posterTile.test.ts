import { describe, expect, it } from "vitest";
import type { Movie, Series } from "../../catalog/types";
import { posterTile, progressRatio, type TileContext } from "./posterTile";

const context: TileContext = {
  locale: "en",
  history: false,
  subscriptionId: "s",
  out: new Set(),
  resume: {},
  watched: {},
  watchedText: "Watched",
};
const film = (extra: Partial<Movie>): Movie => ({ stream_id: 7, name: "Film", ...extra });
const show = (extra: Partial<Series>): Series => ({ num: 1, series_id: 9, name: "Show", ...extra });

describe("posterTile", () => {
  it.each<[string, Partial<Movie>, Record<string, unknown>]>([
    ["a rating as text", { rating: "7.46" }, { rating: "7.5" }],
    ["a rating that is no number", { rating: "NaN" }, { rating: undefined }],
    ["a rating above 10", { rating: 42 }, { rating: undefined }],
    ["a five-based rating", { rating_5based: 4 }, { rating: "8" }],
    ["a negative duration", { duration: -5 }, { length: undefined }],
    ["a duration as text", { duration: "1:35" }, { length: "1 h 35 min" }],
    ["a duration that is no time", { duration: "soon" }, { length: undefined }],
    ["no year", {}, { year: undefined }],
    ["a year as text", { year: "2019" }, { year: "2019" }],
    ["a blank poster", { stream_icon: "  " }, { image: undefined }],
    ["a poster", { stream_icon: "http://p/x.jpg" }, { image: "http://p/x.jpg" }],
  ])("keeps only valid fields of a film: %s", (_, fields, expected) => {
    const tile = posterTile(film(fields), context);
    for (const [field, value] of Object.entries(expected))
      expect(tile[field as keyof typeof tile]).toBe(value);
    expect(tile).toMatchObject({ id: "7", name: "Film" });
  });

  it.each<[string, Partial<Series>, Record<string, unknown>]>([
    ["a release date", { releaseDate: "2015-03-01" }, { year: "2015" }],
    ["a broken release date", { releaseDate: "n/a" }, { year: undefined }],
    ["a cover", { cover: "http://p/c.jpg" }, { image: "http://p/c.jpg" }],
  ])("reads a series: %s", (_, fields, expected) => {
    const tile = posterTile(show(fields), context);
    for (const [field, value] of Object.entries(expected))
      expect(tile[field as keyof typeof tile]).toBe(value);
  });

  it("shows a film's progress, and watched in history only without progress", () => {
    const watched = { "s:movie:7": 1 };
    expect(posterTile(film({}), { ...context, watched }).watched).toBeUndefined();
    expect(posterTile(film({}), { ...context, watched, history: true }).watched).toBe("Watched");
    const resume = { "s:movie:7": { time: 30, duration: 120, at: 1 } };
    const tile = posterTile(film({}), { ...context, resume, watched, history: true });
    expect(tile.progress).toBe(0.25);
    expect(tile.watched).toBeUndefined();
  });

  it("marks a series' news and started episode", () => {
    const started = new Map([
      [9, { id: 55, entry: { time: 60, duration: 600, at: 2, season: 2, episode: 3 } }],
    ]);
    const news = new Map([[9, "season" as const]]);
    expect(posterTile(show({}), { ...context, started, news })).toMatchObject({
      news: "New season",
      progress: 0.1,
      episode: "S2 E3",
    });
  });
});

describe("progressRatio", () => {
  it.each([
    [{ time: 30, duration: 60 }, 0.5],
    [{ time: 30, duration: 0 }, undefined],
    [{ time: 30, duration: -1 }, undefined],
    [undefined, undefined],
  ])("%o → %s", (entry, ratio) => expect(progressRatio(entry)).toBe(ratio));
});
