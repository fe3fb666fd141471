import { describe, expect, it } from "vitest";
import type { SeriesSeenEntry } from "./seriesSeenTypes";
import { mergeSeriesSeen } from "./seriesSeen";

const entry = (at: number, baseline = false): SeriesSeenEntry =>
  baseline ? { modified: 1, at, baseline: true } : { modified: 1, at };

describe("mergeSeriesSeen", () => {
  it.each([
    ["newer", entry(10), entry(20), true],
    ["older", entry(10), entry(5), false],
    ["equal", entry(10), entry(10), false],
    ["a baseline over a real entry, whatever its time", entry(10), entry(99, true), false],
    ["a real entry over a baseline, whatever its time", entry(10, true), entry(1), true],
  ])("an incoming %s entry wins: %s", (_name, current, incoming, wins) => {
    const map = { "s1:1": current };
    const merged = mergeSeriesSeen(map, { "s1:1": incoming });
    expect(merged["s1:1"]).toBe(wins ? incoming : current);
    if (!wins) expect(merged).toBe(map);
  });

  it("keeps 300 entries: the kept keys first, then the newest", () => {
    const current: Record<string, SeriesSeenEntry> = {};
    for (let i = 0; i < 300; i++) current[`s1:${i}`] = entry(1000 + i);
    const merged = mergeSeriesSeen(current, { "s1:new": entry(5000) }, new Set(["s1:0"]));
    expect(Object.keys(merged).length).toBe(300);
    expect(merged["s1:0"]).toBeDefined();
    expect(merged["s1:1"]).toBeUndefined();
    expect(merged["s1:new"]).toBeDefined();
  });

  it("gives back the current map when the cap drops exactly the newcomer", () => {
    const current: Record<string, SeriesSeenEntry> = {};
    for (let i = 0; i < 300; i++) current[`s1:${i}`] = entry(1000 + i);
    expect(mergeSeriesSeen(current, { "s1:old": entry(1) })).toBe(current);
  });
});
