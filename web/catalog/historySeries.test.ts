import { describe, expect, it } from "vitest";
import type { ResumePosition } from "./records/resumeTypes";
import { episodeLabel, lastEpisodePerSeries, lastEpisodeWatched } from "./historySeries";
import type { Episode, SeriesInfo } from "./types";

const entry = (at: number, extra: Partial<ResumePosition> = {}): ResumePosition => ({
  time: 100,
  duration: 1000,
  at,
  ...extra,
});

const episode = (id: number, season: number, number: number): Episode => ({
  id,
  season,
  number,
  title: `E${id}`,
  extension: "mkv",
});

const details: SeriesInfo = {
  metadata: {},
  seasons: [
    { number: 0, episodes: [episode(90, 0, 9)] },
    { number: 1, episodes: [episode(11, 1, 1), episode(12, 1, 2)] },
    { number: 2, episodes: [episode(21, 2, 1), episode(23, 2, 3), episode(22, 2, 2)] },
    { number: 3, episodes: [] },
  ],
};

describe("lastEpisodePerSeries", () => {
  it("keeps per series the episode saved last; an equal time keeps the first", () => {
    const resume = {
      "sub:episode:11": entry(100, { series: 1 }),
      "sub:episode:12": entry(300, { series: 1 }),
      "sub:episode:21": entry(300, { series: 1 }),
      "sub:episode:31": entry(50, { series: 2 }),
      "sub:episode:40": entry(999),
      "sub:movie:12": entry(999, { series: 1 }),
      "other:episode:13": entry(999, { series: 1 }),
    };
    const last = lastEpisodePerSeries(resume, "sub");
    expect([...last.keys()]).toEqual([1, 2]);
    expect(last.get(1)?.id).toBe(12);
    expect(last.get(2)).toEqual({ id: 31, entry: resume["sub:episode:31"] });
  });
});

describe("episodeLabel", () => {
  it.each<
    [string, number, Partial<ResumePosition> | null, SeriesInfo | undefined, string | undefined]
  >([
    ["from the resume entry", 12, { season: 4, episode: 7 }, details, "S4 E7"],
    ["from the details when the entry lacks them", 23, {}, details, "S2 E3"],
    ["the missing number from the details", 23, { season: 2 }, details, "S2 E3"],
    ["unknown episode, no details", 23, {}, undefined, undefined],
    ["unknown episode id", 77, { season: 1 }, details, undefined],
    ["no entry", 11, null, details, "S1 E1"],
  ])("%s", (_, id, resumeEntry, info, expected) => {
    expect(episodeLabel(id, resumeEntry, info)).toBe(expected);
  });
});

describe("lastEpisodeWatched", () => {
  it.each<[string, Record<string, number>, SeriesInfo | undefined, boolean]>([
    ["the highest episode of the highest season", { "sub:episode:23": 1 }, details, true],
    ["an earlier episode", { "sub:episode:22": 1, "sub:episode:12": 1 }, details, false],
    ["a special does not count", { "sub:episode:90": 1 }, details, false],
    ["another subscription's mark", { "other:episode:23": 1 }, details, false],
    ["no details", { "sub:episode:23": 1 }, undefined, false],
  ])("%s", (_, watched, info, expected) => {
    expect(lastEpisodeWatched(info, watched, "sub")).toBe(expected);
  });
});
