import { describe, expect, it } from "vitest";
import { keptReplayKey, pruneKeptReplays, type KeptReplay } from "./keptReplays";

const NOW_S = 1_700_000_000;
const DAY = 86_400;
const kept = (at: number, extra: Partial<KeptReplay> = {}): KeptReplay => ({
  title: "t",
  stop: NOW_S,
  until: 0,
  at,
  ...extra,
});

describe("kept replays", () => {
  it("keys a programme by subscription, channel and start", () => {
    expect(keptReplayKey("s1", 12, 1000)).toBe("s1:12_1000");
  });

  it("returns the map itself when nothing expires", () => {
    const map = { "s1:1_1": kept(1), "s1:1_2": kept(2, { removed: true, at: NOW_S * 1000 }) };
    expect(pruneKeptReplays(map, NOW_S)).toBe(map);
  });

  it.each([
    ["a tombstone older than 30 days", kept((NOW_S - 31 * DAY) * 1000, { removed: true }), false],
    ["a tombstone of 29 days", kept((NOW_S - 29 * DAY) * 1000, { removed: true }), true],
    ["an entry available until 8 days ago", kept(1, { until: NOW_S - 8 * DAY }), false],
    ["an entry available until 6 days ago", kept(1, { until: NOW_S - 6 * DAY }), true],
    ["an entry without end, stopped 38 days ago", kept(1, { stop: NOW_S - 38 * DAY }), false],
    ["an entry without end, stopped 36 days ago", kept(1, { stop: NOW_S - 36 * DAY }), true],
  ])("%s is kept: %s", (_name, entry, stays) => {
    expect(Object.hasOwn(pruneKeptReplays({ "s1:1_1": entry }, NOW_S), "s1:1_1")).toBe(stays);
  });

  it("keeps the 40 newest entries per subscription and kind", () => {
    const map: Record<string, KeptReplay> = {};
    for (let i = 0; i < 45; i++) map[`s1:1_${i}`] = kept(1000 + i);
    for (let i = 0; i < 45; i++) map[`s1:2_${i}`] = kept(NOW_S * 1000 - i, { removed: true });
    map["s2:1_0"] = kept(1);
    const pruned = pruneKeptReplays(map, NOW_S);
    const keys = Object.keys(pruned);
    expect(keys.filter((k) => k.startsWith("s1:1_")).length).toBe(40);
    expect(keys.filter((k) => k.startsWith("s1:2_")).length).toBe(40);
    expect(pruned["s1:1_0"]).toBeUndefined();
    expect(pruned["s1:1_44"]).toBeDefined();
    expect(pruned["s2:1_0"]).toBeDefined();
  });
});
