import { describe, expect, it } from "vitest";
import type { ResumePosition } from "./records/resumeTypes";
import { selectCatalogItems } from "./filteringSelection";
import { historyFromResume, mergeHistory } from "./history";

const entry = (at: number, extra: Partial<ResumePosition> = {}): ResumePosition => ({
  time: 100,
  duration: 1000,
  at,
  ...extra,
});

const resume: Record<string, ResumePosition> = {
  "sub:movie:12": entry(300),
  "sub:movie:7": entry(500),
  "sub:movie:x": entry(900),
  "other:movie:99": entry(1000),
  "subway:movie:98": entry(1000),
  "sub:episode:501": entry(400, { series: 3 }),
  "sub:episode:502": entry(600, { series: 3 }),
  "sub:episode:601": entry(200, { series: 4 }),
  "sub:episode:700": entry(800),
  "sub:live:1": entry(999),
};

describe("historyFromResume", () => {
  it.each<[string, string | null, "movie" | "series", number[]]>([
    ["films of the subscription, newest start first", "sub", "movie", [7, 12]],
    ["series of started episodes, each once", "sub", "series", [3, 4]],
    ["another subscription", "other", "movie", [99]],
    ["no subscription", null, "movie", []],
  ])("%s", (_, subscription, kind, expected) => {
    expect(historyFromResume(resume, subscription, kind)).toEqual(expected);
  });
});

describe("mergeHistory", () => {
  it.each<[string, number[], number[], number[] | undefined, number[]]>([
    [
      "resume ids before the history, each once",
      [7, 12],
      [12, 30, 7, 31],
      undefined,
      [7, 12, 30, 31],
    ],
    ["only the history", [], [3, 2], undefined, [3, 2]],
    ["ids put first when they are in either list", [3, 4], [5, 6], [6, 9, 4], [6, 4, 3, 5]],
    ["nothing", [], [], [1], []],
  ])("%s", (_, resumeIds, history, first, expected) => {
    expect(mergeHistory(resumeIds, history, first)).toEqual(expected);
  });
});

describe("the film history selection", () => {
  it("lists started films, newest first, before the explicit history, each once", () => {
    const films = [7, 12, 30, 31].map((id) => ({ stream_id: id, name: `film ${id}` }));
    const ids = mergeHistory(historyFromResume(resume, "sub", "movie"), [30, 12, 44]);
    const selected = selectCatalogItems(films, "history", [], ids);
    expect(selected.map((f) => f.stream_id)).toEqual([7, 12, 30]);
  });
});
