import { describe, expect, it } from "vitest";
import {
  isRememberedVersionKey,
  jsonStringSize,
  latestRememberedAt,
  mergeRememberedVersions,
  parseRememberedEntry,
  parseRememberedVersions,
  REMEMBERED_VERSIONS_BYTES,
  rememberedVersionsFromSync,
  rememberedVersionsToSync,
  rememberVersion,
  trimRememberedVersions,
  type RememberedVersions,
} from "./rememberedVersions";

const T0 = 1_700_000_000_000;

describe("validation", () => {
  it.each([
    ["t:7", true],
    ["t:123456789", true],
    ["t:1234567890", false],
    ["t:", false],
    ["n:le voyage|2019", true],
    ["n:le voyage|1899", false],
    ["n:|2019", false],
    ["n:a|b|2019", false],
    ["n:" + "a".repeat(100) + "|2019", true],
    ["n:" + "a".repeat(101) + "|2019", false],
    [" t:7", false],
    ["t:7\n", false],
    [7, false],
  ])("key %j → %s", (key, valid) => {
    expect(isRememberedVersionKey(key)).toBe(valid);
  });

  it.each([
    [{ id: 1, tags: "0", at: 1 }, true],
    [{ id: 0, tags: "4.dv", at: 1 }, true],
    [{ id: 1, tags: "3.hdr.vostfr", at: 1 }, true],
    [{ id: 1, tags: "2.fr", at: 1, extra: "dropped" }, true],
    [{ id: 1, tags: "5", at: 1 }, false],
    [{ id: 1, tags: "3.hdr10", at: 1 }, false],
    [{ id: 1, tags: "3.fr.hdr", at: 1 }, false],
    [{ id: -1, tags: "0", at: 1 }, false],
    [{ id: 1.5, tags: "0", at: 1 }, false],
    [{ id: 2 ** 53, tags: "0", at: 1 }, false],
    [{ id: "1", tags: "0", at: 1 }, false],
    [{ id: 1, tags: "0", at: 0 }, false],
    [{ id: 1, tags: "0", at: Infinity }, false],
    [{ id: 1, at: 1 }, false],
    [[1, "0", 1], false],
    [null, false],
  ])("entry %j → %s", (value, valid) => {
    const entry = parseRememberedEntry(value);
    expect(entry !== undefined).toBe(valid);
    if (entry) expect(Object.keys(entry)).toEqual(["id", "tags", "at"]);
  });

  it("parses only plain objects and drops invalid members", () => {
    expect(parseRememberedVersions([{ id: 1 }])).toEqual({});
    expect(parseRememberedVersions("x")).toEqual({});
    expect(parseRememberedVersions(null)).toEqual({});
    const parsed = parseRememberedVersions(
      JSON.parse(
        '{"t:1":{"id":1,"tags":"0","at":5},"bad":{"id":1,"tags":"0","at":5},"t:2":{"id":2},"__proto__":{"id":3,"tags":"0","at":6}}',
      ),
    );
    expect(parsed).toEqual({ "t:1": { id: 1, tags: "0", at: 5 } });
    expect(Object.getPrototypeOf(parsed)).toBe(Object.prototype);
  });
});

describe("size estimate", () => {
  it.each([
    ["", 2],
    ["abc", 5],
    ['a"b', 6],
    ["\u0001", 8],
    ["é", 4],
    ["€", 5],
    ["\u{1F600}", 6],
    ["\ud83d", 8],
    ["\ude00x", 9],
  ])("jsonStringSize(%j) = %d", (text, size) => {
    expect(jsonStringSize(text)).toBe(size);
  });

  it("matches the byte length of the sync form for ASCII keys", () => {
    const map: RememberedVersions = { "n:le voyage|2019": { id: 12345, tags: "3.hdr.fr", at: T0 } };
    const body = JSON.stringify(rememberedVersionsToSync(map).films);
    // The estimate counts a comma after each entry; the object has braces instead.
    expect(body.length - 2 + 1).toBe(jsonStringSize("n:le voyage|2019") + 8 + 5 + 13 + 8);
  });
});

function entries(count: number, key: (i: number) => string): RememberedVersions {
  const map: RememberedVersions = {};
  for (let i = 0; i < count; i++) map[key(i)] = { id: i, tags: "0", at: T0 + i };
  return map;
}

describe("trimRememberedVersions", () => {
  it("keeps the 200 newest, oldest first", () => {
    const trimmed = trimRememberedVersions(entries(250, (i) => `t:${i}`));
    const keys = Object.keys(trimmed);
    expect(keys).toHaveLength(200);
    expect(keys[0]).toBe("t:50");
    expect(keys[199]).toBe("t:249");
  });

  it("stops at the byte limit with long keys", () => {
    const trimmed = trimRememberedVersions(
      entries(120, (i) => `n:${String(i).padStart(3, "0")}${"x".repeat(95)}|2019`),
    );
    const kept = Object.keys(trimmed);
    // About 130 bytes per entry.
    expect(kept.length).toBeGreaterThan(75);
    expect(kept.length).toBeLessThan(90);
    expect(trimmed[kept[0]].id).toBe(120 - kept.length);
    expect(trimmed[kept[kept.length - 1]].id).toBe(119);
    const size = JSON.stringify(rememberedVersionsToSync(trimmed)).length;
    expect(size).toBeLessThanOrEqual(REMEMBERED_VERSIONS_BYTES + 20);
  });

  it("orders equal times by key when trimming", () => {
    const map: RememberedVersions = {
      "t:2": { id: 2, tags: "0", at: 5 },
      "t:1": { id: 1, tags: "0", at: 5 },
      "t:3": { id: 3, tags: "0", at: 4 },
    };
    // Newest first with "t:1" ahead of "t:2", stored reversed.
    expect(Object.keys(trimRememberedVersions(map))).toEqual(["t:3", "t:2", "t:1"]);
  });
});

describe("mergeRememberedVersions", () => {
  const ours: RememberedVersions = {
    "t:1": { id: 1, tags: "3.fr", at: 10 },
    "t:2": { id: 2, tags: "0", at: 10 },
    "t:3": { id: 3, tags: "0", at: 10 },
  };
  const theirs: RememberedVersions = {
    "t:1": { id: 1, tags: "4.fr", at: 10 },
    "t:2": { id: 5, tags: "0", at: 9 },
    "t:3": { id: 4, tags: "0", at: 10 },
    "t:4": { id: 4, tags: "0", at: 1 },
  };

  it("takes the newer choice, then the greater id, then the greater tags", () => {
    const merged = mergeRememberedVersions(ours, theirs);
    expect(merged["t:1"].tags).toBe("4.fr");
    expect(merged["t:2"].id).toBe(2);
    expect(merged["t:3"].id).toBe(4);
    expect(merged["t:4"]).toEqual(theirs["t:4"]);
  });

  it("agrees in both directions and leaves its inputs alone", () => {
    const copy = structuredClone(ours);
    expect(mergeRememberedVersions(theirs, ours)).toEqual(mergeRememberedVersions(ours, theirs));
    expect(ours).toEqual(copy);
  });

  it("finds the latest time", () => {
    expect(latestRememberedAt(theirs)).toBe(10);
    expect(latestRememberedAt({})).toBe(0);
  });
});

describe("rememberVersion", () => {
  it("moves the key to the end with a time after the one it replaces", () => {
    let map = rememberVersion({}, "t:1", 1, "0", T0);
    map = rememberVersion(map, "t:2", 2, "0", T0);
    map = rememberVersion(map, "t:1", 3, "4.dv", T0);
    expect(Object.keys(map)).toEqual(["t:2", "t:1"]);
    expect(map["t:1"]).toEqual({ id: 3, tags: "4.dv", at: T0 + 1 });
    // The clock went back: still newer.
    expect(rememberVersion(map, "t:1", 3, "0", T0 - 5000)["t:1"].at).toBe(T0 + 2);
  });

  it("leaves the map unchanged for an invalid key or entry", () => {
    const map = rememberVersion({}, "t:1", 1, "0", T0);
    expect(rememberVersion(map, "x:1", 1, "0", T0)).toBe(map);
    expect(rememberVersion(map, "t:2", -1, "0", T0)).toBe(map);
    expect(rememberVersion(map, "t:2", 1, "9", T0)).toBe(map);
  });
});

describe("sync form", () => {
  it("round-trips under its name", () => {
    const map: RememberedVersions = {
      "t:1": { id: 1, tags: "0", at: 5 },
      "n:a|2001": { id: 2, tags: "2.en", at: 6 },
    };
    const form = rememberedVersionsToSync(map, "series");
    expect(form).toEqual({ series: { "t:1": [1, "0", 5], "n:a|2001": [2, "2.en", 6] } });
    expect(rememberedVersionsFromSync(JSON.parse(JSON.stringify(form)), "series")).toEqual(map);
    expect(rememberedVersionsFromSync(form)).toBeUndefined();
  });

  it.each([
    ["missing member", {}],
    ["array member", { films: [] }],
    ["text member", { films: "x" }],
    ["no object", null],
  ])("gives none for a %s", (_label, form) => {
    expect(rememberedVersionsFromSync(form)).toBeUndefined();
  });

  it("keeps only valid array members", () => {
    const form = {
      films: {
        "t:1": [1, "0", 5],
        "t:2": { id: 2, tags: "0", at: 5 },
        "t:3": [3, "7", 5],
        "t:4": [4, "1"],
      },
    };
    expect(rememberedVersionsFromSync(form)).toEqual({ "t:1": { id: 1, tags: "0", at: 5 } });
  });
});
