// The presence item: its fixed size, how a received one is read and when it counts.
import { beforeEach, describe, expect, it } from "vitest";
import {
  applyPresenceItem,
  clearPresences,
  isPresenceFresh,
  otherPlayers,
  presencePayload,
  presenceStore,
  stopRequestApplies,
  whatIsPlaying,
  type PresenceFields,
} from "./presence";

const bytes = (text: string) => new TextEncoder().encode(text).length;
const T = 1_700_000_000_000;
const fields = (extra: Partial<PresenceFields> = {}): PresenceFields => ({
  name: "Salon",
  what: "Film",
  kind: "film",
  account: "1x2y3z.40",
  since: T - 5_000,
  until: T + 75_000,
  at: T,
  ...extra,
});

describe("presencePayload", () => {
  const emoji = "📺";
  it.each([
    ["ASCII", "Living room", "A film"],
    ["accents", "Séjour à l’étage é".repeat(6), "Été ".repeat(120)],
    ["emoji across the name limit", emoji.repeat(30), emoji.repeat(200)],
    ["one emoji more than fits", "a".repeat(73) + emoji + emoji, "x"],
    ["long titles", "n".repeat(500), "t".repeat(2_000)],
    ["quotes and backslashes", '"\\'.repeat(50), '\\"'.repeat(300)],
    ["control characters JSON escapes", "\u0001\n\t".repeat(30), "\u0000\u001f".repeat(200)],
    ["empty texts", "", ""],
  ])("is 360 bytes with %s, texts cut by whole characters", (_case, name, what) => {
    const text = presencePayload(fields({ name, what }));
    expect(bytes(text)).toBe(360);
    const parsed = JSON.parse(text);
    expect(Object.keys(parsed)).toEqual([
      "name",
      "what",
      "kind",
      "account",
      "since",
      "until",
      "at",
      "pad",
    ]);
    expect(name.startsWith(parsed.name)).toBe(true);
    expect(what.startsWith(parsed.what)).toBe(true);
    // No half surrogate pair left at the cut.
    expect(parsed.name).not.toMatch(/[\uD800-\uDBFF]$/);
    expect(parsed.what).not.toMatch(/[\uD800-\uDBFF]$/);
    expect(bytes(JSON.stringify(parsed.name))).toBeLessThanOrEqual(80);
    expect(parsed.pad).toMatch(/^ *$/);
  });

  it("keeps as much of the name as 80 JSON bytes allow", () => {
    const parsed = JSON.parse(presencePayload(fields({ name: "é".repeat(60) })));
    // 39 two-byte characters and the quotes make 80.
    expect(parsed.name).toBe("é".repeat(39));
  });
});

describe("a received presence", () => {
  beforeEach(clearPresences);
  const play = (value: unknown, stamp = 1, now = T, lastSync = T - 10_000, id = "b") =>
    applyPresenceItem(`x|play|${id}`, value, stamp, now, lastSync);
  const entry = (id = "b") => presenceStore.getState().playing[id];

  it.each([
    ["no name", { ...fields(), name: 3 }],
    ["no account", { ...fields(), account: null }],
    ["since not finite", { ...fields(), since: "1" }],
    ["until missing", { ...fields(), until: undefined }],
    ["at infinite", { ...fields(), at: Infinity }],
    ["not an object", "nonsense"],
    ["a withdrawal", null],
  ])("counts as a withdrawal with %s", (_case, value) => {
    play(fields());
    play(value, 2);
    expect(entry()).toBeUndefined();
  });

  it("cuts and defaults its fields", () => {
    play({ ...fields(), name: "n".repeat(60), what: "w".repeat(120), kind: "radio" });
    expect(entry()).toMatchObject({ name: "n".repeat(40), what: "w".repeat(80), kind: "film" });
    play({ ...fields(), what: 7 }, 2);
    expect(entry().what).toBe("");
  });

  it("ignores an item not newer than what was seen for its key", () => {
    play(fields({ what: "second" }), 5);
    play(fields({ what: "older" }), 5);
    play(fields({ what: "older still" }), 4);
    expect(entry().what).toBe("second");
  });

  it.each([
    ["after a recent sync, seen on arrival", T - 10_000, T - 300_000, T],
    ["after a long offline period, seen at its own stamp", T - 3_600_000, T - 300_000, T - 300_000],
    ["on a first sync, seen at its own stamp", 0, T - 300_000, T - 300_000],
    ["stamped in the future, seen no later than now", 0, T + 60_000, T],
  ])("is %s", (_case, lastSync, at, seen) => {
    play(fields({ at, until: at + 75_000 }), 1, T, lastSync);
    expect(entry().seen).toBe(seen);
  });

  it.each([
    ["fresh just after it was seen", 0, 75_000, 74_999, true],
    ["stale 75 s after it was seen", 0, 75_000, 75_000, false],
    ["never fresh beyond 75 s, whatever its stamps", 0, 3_600_000, 75_001, false],
    ["stale sooner when its own until is closer", 0, 10_000, 10_000, false],
    ["never fresh with until before at", 0, -1, 0, false],
  ])("is %s", (_case, at, lifetime, after, fresh) => {
    const presence = { ...fields({ at, until: at + lifetime }), device: "b", seen: 1_000 };
    expect(isPresenceFresh(presence, 1_000 + after)).toBe(fresh);
  });

  it("lists the fresh others on the account, oldest playback first", () => {
    play(fields({ since: 300 }), 1, T, T, "late");
    play(fields({ since: 100 }), 1, T, T, "early");
    play(fields({ since: 50, account: "other" }), 1, T, T, "elsewhere");
    play(fields({ since: 10 }), 1, T, T, "me");
    expect(otherPlayers("me", fields().account, T + 1).map((p) => p.device)).toEqual([
      "early",
      "late",
    ]);
    expect(otherPlayers("me", fields().account, T + 75_000)).toEqual([]);
  });

  it("reads stop requests and their withdrawal", () => {
    applyPresenceItem("x|stop|me", { from: "k".repeat(50), at: 5, since: 4 }, 1, T, T);
    expect(presenceStore.getState().stops.me).toEqual({ from: "k".repeat(40), at: 5, since: 4 });
    applyPresenceItem("x|stop|me", null, 2, T, T);
    expect(presenceStore.getState().stops.me).toBeUndefined();
    applyPresenceItem("x|stop|", { from: "a", at: 5 }, 3, T, T);
    expect(presenceStore.getState().stops).toEqual({});
  });
});

describe("stopRequestApplies", () => {
  it.each([
    ["to the running playback", { from: "a", at: 20, since: 10 }, 10, true],
    ["not to an earlier playback", { from: "a", at: 20, since: 9 }, 10, false],
    ["by its time without since", { from: "a", at: 10 }, 10, true],
    ["not without a playback", { from: "a", at: 20, since: 10 }, 0, false],
  ])("applies %s", (_case, request, start, applies) => {
    expect(stopRequestApplies(request, start)).toBe(applies);
  });
});

describe("whatIsPlaying", () => {
  const base = { title: "Show · Pilot", isLoading: false, isPlaying: true };
  it.each([
    ["a replay", { ...base, channelId: 1, replay: { title: "News" } }, "replay", "News"],
    ["a channel", { ...base, title: "TF1", channelId: 1 }, "live", "TF1"],
    ["a film", { ...base, title: "Heat", movieId: 3 }, "film", "Heat"],
    [
      "an episode",
      { ...base, episodeId: 4, episodeSeason: 2, episodeNumber: 5 },
      "episode",
      "Show · S2 E5",
    ],
    ["an episode without numbers", { ...base, episodeId: 4 }, "episode", "Show · Pilot"],
  ])("names %s", (_case, player, kind, what) => {
    expect(whatIsPlaying(player as never)).toEqual({ kind, what });
  });
});
