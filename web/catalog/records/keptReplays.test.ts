import { afterEach, describe, expect, it, vi } from "vitest";
import {
  cutKeptTitle,
  KEPT_REPLAY_KEY_PATTERN,
  keptReplayKey,
  keptReplaySyncForm,
  mergeKeptReplays,
  pruneKeptReplays,
  withForgottenReplay,
  withKeptReplay,
  type KeptReplay,
} from "./keptReplays";
import { parseKeptReplay, parseKeptReplays } from "./parseKeptReplays";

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

  it.each([
    ["s1:12_1000", true],
    ["6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f:999999999999_999999999999", true],
    ["a:b:12_1000", false],
    ["a|b:12_1000", false],
    [":12_1000", false],
    [`${"x".repeat(81)}:12_1000`, false],
    ["s1:1234567890123_1000", false],
    ["s1:12_1234567890123", false],
    ["s1:12_-1000", false],
    ["s1:12_1000 ", false],
    ["s1:12", false],
  ])("key %j is valid: %s", (key, valid) => {
    expect(KEPT_REPLAY_KEY_PATTERN.test(key)).toBe(valid);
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
    ["an entry without end, stopped 40 days ago", kept(1, { stop: NOW_S - 40 * DAY }), false],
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

  it("the 41st kept programme pushes out the one kept longest ago", () => {
    let map: Record<string, KeptReplay> = {};
    for (let i = 0; i < 40; i++) map[`s1:1_${i}`] = kept(NOW_S * 1000 - 100 + i);
    map = withKeptReplay(map, "s1:1_99", { title: "new", start: 99, stop: NOW_S }, 0, NOW_S * 1000);
    expect(Object.keys(map)).toHaveLength(40);
    expect(map["s1:1_0"]).toBeUndefined();
    expect(map["s1:1_99"].title).toBe("new");
  });
});

describe("cutKeptTitle", () => {
  it.each([
    ["short", "Journal", "Journal"],
    ["80 letters", "a".repeat(80), "a".repeat(80)],
    ["81 letters", "a".repeat(81), "a".repeat(80)],
    ["a pair at the cut", `${"a".repeat(79)}📺📺`, `${"a".repeat(79)}📺`],
    ["80 emoji", "📺".repeat(85), "📺".repeat(80)],
    ["a lone high surrogate", `${"a".repeat(79)}\ud83d${"b".repeat(5)}`, `${"a".repeat(79)}\ud83d`],
  ])("%s", (_name, title, expected) => {
    expect(cutKeptTitle(title)).toBe(expected);
  });
});

describe("parseKeptReplay", () => {
  it.each([
    [
      "a full entry",
      { title: "T", stop: 10, until: 20, at: 5 },
      { title: "T", stop: 10, until: 20, at: 5 },
    ],
    ["no until", { title: "T", stop: 10, at: 5 }, { title: "T", stop: 10, until: 0, at: 5 }],
    [
      "a title that is not text",
      { title: 7, stop: 10, at: 5 },
      { title: "", stop: 10, until: 0, at: 5 },
    ],
    ["no title", { stop: 10, at: 5 }, { title: "", stop: 10, until: 0, at: 5 }],
    [
      "a long title",
      { title: "é".repeat(90), stop: 10, at: 5 },
      { title: "é".repeat(80), stop: 10, until: 0, at: 5 },
    ],
    [
      "a removal",
      { removed: true, at: 5, title: "x", stop: -1 },
      { title: "", stop: 0, until: 0, at: 5, removed: true },
    ],
    ["a fractional at", { stop: 10, at: 5.5 }, { title: "", stop: 10, until: 0, at: 5.5 }],
    ["at 0", { stop: 10, at: 0 }, undefined],
    ["a negative at", { removed: true, at: -1 }, undefined],
    ["at as text", { stop: 10, at: "5" }, undefined],
    ["an infinite at", { stop: 10, at: Infinity }, undefined],
    ["a fractional stop", { stop: 10.5, at: 5 }, undefined],
    ["stop 0", { stop: 0, at: 5 }, undefined],
    ["stop as text", { stop: "10", at: 5 }, undefined],
    ["a negative until", { stop: 10, until: -1, at: 5 }, undefined],
    ["an unsafe until", { stop: 10, until: 2 ** 60, at: 5 }, undefined],
    ["removed as text", { removed: "true", at: 5 }, undefined],
    ["a list", [1, 2], undefined],
    ["null", null, undefined],
  ])("%s", (_name, value, expected) => {
    expect(parseKeptReplay(value)).toEqual(expected);
  });

  it("drops each bad entry alone", () => {
    const map = parseKeptReplays({
      "s1:1_100": { title: "kept", stop: 10, at: 5 },
      "s1:1_200": { stop: 10, until: -3, at: 5 },
      "s:1:1_300": { title: "bad key", stop: 10, at: 5 },
      "s1:1234567890123_1": { stop: 10, at: 5 },
      "s2:9_9": { removed: true, at: 8 },
    });
    expect(Object.keys(map)).toEqual(["s1:1_100", "s2:9_9"]);
    for (const value of [null, [], "x", 3]) expect(parseKeptReplays(value)).toEqual({});
  });
});

describe("mergeKeptReplays and the household form", () => {
  const now = NOW_S;
  const local = { "s1:1_1": kept(now * 1000, { title: "local" }) };

  it("keeps the local entry on an equal or older stamp and returns the same map", () => {
    expect(mergeKeptReplays(local, { "s1:1_1": kept(now * 1000, { title: "far" }) }, now)).toBe(
      local,
    );
    expect(mergeKeptReplays(local, { "s1:1_1": kept(now * 1000 - 1) }, now)).toBe(local);
    expect(mergeKeptReplays(local, {}, now)).toBe(local);
  });

  it("takes a newer entry and a new key into a copy", () => {
    const removal = kept(now * 1000 + 1, { removed: true, title: "", stop: 0 });
    const merged = mergeKeptReplays(local, { "s1:1_1": removal, "s1:2_2": kept(3) }, now);
    expect(merged).not.toBe(local);
    expect(merged).toEqual({ "s1:1_1": removal, "s1:2_2": kept(3) });
    expect(local["s1:1_1"].title).toBe("local");
  });

  it("prunes what it merged", () => {
    const old = kept((now - 40 * DAY) * 1000, { removed: true });
    expect(mergeKeptReplays(local, { "s1:3_3": old }, now)).toEqual(local);
  });

  it("sends a removal without its empty fields", () => {
    expect(keptReplaySyncForm(kept(9, { removed: true, title: "", stop: 0 }))).toEqual({
      at: 9,
      removed: true,
    });
    expect(keptReplaySyncForm(kept(9, { until: 4 }))).toEqual({
      title: "t",
      stop: NOW_S,
      until: 4,
      at: 9,
    });
  });
});

describe("keeping and forgetting", () => {
  afterEach(() => vi.restoreAllMocks());
  const programme = { title: "Film", start: NOW_S - 100, stop: NOW_S + 100 };

  it("gives a second keep in the same millisecond a later stamp", () => {
    const ms = NOW_S * 1000;
    const one = withKeptReplay({}, "s1:1_1", programme, 0, ms);
    const two = withKeptReplay(one, "s1:1_1", programme, 0, ms);
    expect(two["s1:1_1"].at).toBe(ms + 1);
    // A clock that went back still gives a later stamp.
    expect(withKeptReplay(two, "s1:1_1", programme, 0, ms - 5000)["s1:1_1"].at).toBe(ms + 2);
  });

  it("turns a kept programme into a removal record once", () => {
    const ms = NOW_S * 1000;
    const map = withKeptReplay({}, "s1:1_1", programme, NOW_S + DAY, ms);
    const forgotten = withForgottenReplay(map, "s1:1_1", ms);
    expect(forgotten["s1:1_1"]).toEqual({
      title: "",
      stop: 0,
      until: 0,
      at: ms + 1,
      removed: true,
    });
    expect(withForgottenReplay(forgotten, "s1:1_1", ms + 10)).toBe(forgotten);
    expect(withForgottenReplay(map, "s1:9_9", ms)).toBe(map);
  });
});
