import { describe, expect, it } from "vitest";
import { appStore } from "../state/store";
import type { Subscription } from "../../catalog/types";
import { accountAddress, accountKey, accountRecordValue } from "../../catalog/accountKey";
import { viewer } from "../testing/viewer";
import type { Viewer } from "../types";
import { emptyViewerData, pickViewerData, type ViewerData } from "../../catalog/records/viewerData";
import { applyRecords } from "./testing/applyRecords";
import { IGNORED, NOT_YET, syncRecordToPatch } from "./applyRecord";
import { buildSyncRecords } from "./buildRecords";
import { splitViewerRecordKey, unionIdLists, valueDigest, type SyncState } from "./recordKeys";

const base = (): SyncState => appStore.getInitialState();

const sub = (id: string, extra: Partial<Subscription> = {}): Subscription => ({
  id,
  name: `Sub ${id}`,
  baseUrl: "http://tv.example:8080",
  username: "anna",
  password: "pw",
  createdAt: 1000,
  ...extra,
});

const ACCOUNT = accountKey(sub("x"));

/** A state with the given subscriptions and viewers and the active viewer's data. */
function state(extra: Partial<SyncState> = {}, data: Partial<ViewerData> = {}): SyncState {
  return { ...base(), profiles: [sub("s1")], ...emptyViewerData(), ...data, ...extra };
}

describe("accountKey", () => {
  it.each([
    [{ baseUrl: "http://TV.example:8080/", username: "anna" }, true],
    [{ baseUrl: " http://tv.example:8080/// ", username: " anna " }, true],
    [{ baseUrl: "http://tv.example:8080", username: "Anna" }, false],
    [{ baseUrl: "http://tv.example:8081", username: "anna" }, false],
  ])("%o is the same account: %s", (subscription, same) => {
    expect(accountKey(subscription) === ACCOUNT).toBe(same);
  });

  // Each device writes the account as typed there; a difference of spelling alone would make
  // each push its own form back after every pull of the other's.
  it.each([
    ["the host's case", "http://TV.Example:8080", "anna"],
    ["a trailing slash", "http://tv.example:8080/", "anna"],
    ["spaces and slashes", " http://tv.example:8080// ", " anna "],
    ["a scheme in capitals", "HTTP://tv.example:8080", "anna"],
    ["the path's case", "http://tv.example:8080/LIVE", "anna", "http://tv.example:8080/Live"],
    [
      "the case of the address's user",
      "http://Me@tv.example:8080",
      "anna",
      "http://me@tv.example:8080",
    ],
  ])(
    "two devices that differ by %s hold one account record",
    (_name, baseUrl, username, hereUrl?) => {
      const ours = state(
        hereUrl === undefined ? {} : { profiles: [sub("s1", { baseUrl: hereUrl })] },
      );
      const account = accountKey(ours.profiles[0]);
      expect(accountKey({ baseUrl, username })).toBe(account);
      const here = buildSyncRecords(ours, "Den").get(`a|${account}`)!.value;
      const typed = state({ profiles: [sub("s2", { name: "Sub s1", baseUrl, username })] });
      const there = buildSyncRecords(typed, "Den").get(`a|${account}`);
      expect(there?.value).toEqual(here);
      expect(valueDigest(there?.value)).toBe(valueDigest(here));
      // What a device of today pushes reads as the same record.
      const pushedToday = { name: "Sub s1", baseUrl, username, password: "pw", at: 1000 };
      expect(valueDigest(accountRecordValue(pushedToday))).toBe(valueDigest(here));
    },
  );

  it("writes the address as the key has it and keeps the user name's case", () => {
    expect(accountAddress(" HTTP://User:PW@TV.Example:8080/Live/ ")).toBe(
      "http://user:pw@tv.example:8080/live",
    );
    expect(accountRecordValue({ baseUrl: "http://A/Path/", username: " Anna " })).toEqual({
      baseUrl: "http://a/path",
      username: "Anna",
    });
  });

  it("never throws on a lone surrogate and encodes separators", () => {
    expect(() => accountKey({ baseUrl: "http://a\uD800", username: "\uDC00x" })).not.toThrow();
    expect(accountKey({ baseUrl: "http://a", username: "b~|c" })).toBe("http%3A%2F%2Fa~b~%7Cc");
  });
});

describe("valueDigest", () => {
  it.each([
    ["abc", "1ekhq7f.5"],
    [undefined, `${(2166136261).toString(36)}.0`],
  ])("%o gives %s", (value, digest) => {
    expect(valueDigest(value)).toBe(digest);
  });

  it("differs for another key order", () => {
    expect(valueDigest({ a: 1, b: 2 })).not.toBe(valueDigest({ b: 2, a: 1 }));
  });
});

describe("viewer keys", () => {
  it.each([
    ["l|fav|live", "main", "l|fav|live"],
    ["u|n-1|l|fav|live", "n-1", "l|fav|live"],
    ["u|x", null, ""],
  ])("%s belongs to %s", (key, viewerId, rest) => {
    expect(splitViewerRecordKey(key)).toEqual({ viewer: viewerId, base: rest });
  });

  it("ignores a key without a viewer and waits for a viewer not here", () => {
    expect(syncRecordToPatch(state(), "u|x", { ids: [1] })).toBe(IGNORED);
    expect(syncRecordToPatch(state(), "u|n-9|l|fav|live", { ids: [1] })).toBe(NOT_YET);
    const gone = state({ viewers: [viewer("main"), viewer("n-9", { deleted: true, name: "" })] });
    expect(syncRecordToPatch(gone, "u|n-9|l|fav|live", { ids: [1] })).toBe(IGNORED);
  });

  // Only a record that will apply once its viewer arrives waits; an unreadable one would
  // stay in the stash for good.
  it.each<[string, unknown, string]>([
    ["u|n-9|l|hist|movie", { ids: [1] }, NOT_YET],
    ["u|n-9|t|tracks", { at: 1 }, NOT_YET],
    [`u|n-9|e|${ACCOUNT}|12`, { modified: 5, at: 2 }, NOT_YET],
    [`u|n-9|k|${ACCOUNT}`, { at: 1, list: {} }, NOT_YET],
    [`u|n-9|r|${ACCOUNT}|movie|7`, { time: 100, duration: 900, at: 5 }, NOT_YET],
    ["u|n-9|zz|future", { at: 1 }, IGNORED],
    ["u|n-9|l|fav|radio", { ids: [1] }, IGNORED],
    [`u|n-9|e|${ACCOUNT}|12x`, { modified: 5, at: 2 }, IGNORED],
    [`u|n-9|k|${ACCOUNT}|more`, { at: 1, list: {} }, IGNORED],
    [`u|n-9|w|${ACCOUNT}|movie`, { at: 1 }, IGNORED],
    ["u|n-9|", { at: 1 }, IGNORED],
  ])("%s for a viewer not here: %s", (key, value, expected) => {
    expect(syncRecordToPatch(state(), key, value)).toBe(expected);
  });

  it("puts another viewer's records into its parked data", () => {
    const s = state({ viewers: [viewer("main"), viewer("n-2")] });
    const patch = syncRecordToPatch(s, "u|n-2|l|hist|movie", { ids: [3, 3, 4] });
    expect(patch).toEqual({
      viewerData: { "n-2": { ...emptyViewerData(), movieHistory: [3, 4] } },
    });
  });
});

describe("checking incoming records", () => {
  const ids30 = Array.from({ length: 30 }, (_, i) => i);
  const hash = "a".repeat(64);
  it.each<[string, string, unknown, unknown]>([
    ["a code", "p|pin", { hash, at: 5 }, { parentalPin: { hash, at: 5 } }],
    ["a removed code", "p|pin", { hash: "", at: 5 }, { parentalPin: { hash: "", at: 5 } }],
    ["63 digits", "p|pin", { hash: hash.slice(1), at: 5 }, IGNORED],
    ["upper case", "p|pin", { hash: "A".repeat(64), at: 5 }, IGNORED],
    ["no stamp", "p|pin", { hash, at: null }, IGNORED],
    ["empty device", "s|active", { account: ACCOUNT, device: "", at: 1 }, IGNORED],
    [
      "a device",
      "s|active",
      { account: ACCOUNT, device: "TV", at: 1 },
      { householdAccount: { account: ACCOUNT, device: "TV", at: 1 } },
    ],
    ["30 history ids", "l|hist|live", { ids: ids30 }, { history: ids30.slice(0, 20) }],
    ["30 favourites", "l|fav|live", { ids: [...ids30, -1, 1.5, "2"] }, { favorites: ids30 }],
    ["a list without ids", "l|fav|live", null, IGNORED],
    ["ids missing", "l|fav|live", {}, IGNORED],
    ["ids not a list", "l|hist|movie", { ids: "1,2" }, IGNORED],
    ["ids an object", "l|fav|series", { ids: { 0: 1 } }, IGNORED],
    [
      "some malformed ids",
      "l|fav|movie",
      { ids: [4, null, [5], { id: 6 }, 2 ** 53, -0.5, 7] },
      { movieFavorites: [4, 7] },
    ],
    ["a bad sort", "s|sort", { movies: "name", series: "nope", at: 1 }, IGNORED],
    [
      "languages",
      "s|languages",
      { languages: ["fr", "x-ab", "FR", "english", 3], at: 9 },
      {
        contentLanguages: ["fr", "x-ab"],
        unlabelledCategories: true,
        settingsAt: { languages: 9, sort: 0 },
      },
    ],
    ["languages not a list", "s|languages", { languages: "fr", at: 9 }, IGNORED],
    ["a bad limit", `n|${ACCOUNT}`, { count: 9, at: 1 }, IGNORED],
    ["a limit for no account", "n|x~y", { count: 2, at: 1 }, NOT_YET],
    ["bad prefs", `c|${ACCOUNT}|live`, { order: [] }, IGNORED],
    [
      "tracks",
      "t|tracks",
      { audio: "fr", subtitles: "zz1", series: { s4: { audio: "en" } }, at: 3 },
      {
        audioLanguage: "fr",
        subtitleLanguage: null,
        seriesTracks: { s4: { audio: "en" } },
        tracksAt: 3,
      },
    ],
    ["a series id with more", `e|${ACCOUNT}|12|x`, { modified: 5, at: 2 }, IGNORED],
    ["a kept list after more", `k|${ACCOUNT}|x`, { at: 1, list: {} }, IGNORED],
    ["watched without an id", `w|${ACCOUNT}|movie`, { at: 1 }, IGNORED],
    ["watched", `w|${ACCOUNT}|movie|7`, { at: 4 }, { watched: { "s1:movie:7": 4 } }],
    ["watched for no account", "w|x~y|movie|7", { at: 4 }, NOT_YET],
    ["unknown", "z|what", { at: 1 }, IGNORED],
  ])("%s", (_name, key, value, expected) => {
    expect(syncRecordToPatch(state(), key, value)).toEqual(expected);
  });

  it("gives a limit to every subscription of the account", () => {
    const s = state({
      profiles: [
        sub("s1"),
        sub("s2", { baseUrl: "http://TV.example:8080/" }),
        sub("s3", { username: "bob" }),
      ],
    });
    const patch = syncRecordToPatch(s, `n|${ACCOUNT}`, { count: 2, at: 7 }) as Partial<SyncState>;
    expect(patch.profiles!.map((p) => p.simultaneous?.count)).toEqual([2, 2, undefined]);
  });
});

describe("series-seen records", () => {
  const key = `e|${ACCOUNT}|12`;
  it.each<[string, Record<string, unknown>, unknown]>([
    ["good counts", { seasons: 2, episodes: 10 }, { seasons: 2, episodes: 10 }],
    ["a negative season count", { seasons: -1, episodes: 10 }, { episodes: 10 }],
    ["a fractional episode count", { seasons: 2, episodes: 2.5 }, { seasons: 2 }],
    ["a huge count", { seasons: 2 ** 53, episodes: 10 }, { episodes: 10 }],
    ["counts as texts", { seasons: "2", episodes: "10" }, {}],
    ["a null count", { seasons: 2, episodes: null }, { seasons: 2 }],
  ])("%s keeps the entry with what it can read", (_name, counts, kept) => {
    const value = { modified: 100, ...counts, at: 5 };
    expect(syncRecordToPatch(state(), key, value)).toEqual({
      seriesSeen: { "s1:12": { modified: 100, at: 5, ...(kept as object) } },
    });
  });

  it("ignores an entry without a readable change or stamp", () => {
    expect(syncRecordToPatch(state(), key, { modified: -1, seasons: 2, at: 5 })).toBe(IGNORED);
    expect(syncRecordToPatch(state(), key, { modified: 100, seasons: 2, at: "5" })).toBe(IGNORED);
  });
});

describe("records that wait", () => {
  it("applies a resume record once the account arrives", () => {
    const value = { time: 100, duration: 900, at: 5, device: "TV" };
    const key = "r|x~y|movie|7";
    expect(syncRecordToPatch(state(), key, value)).toBe(NOT_YET);
    const later = state({ profiles: [sub("s9", { baseUrl: "x", username: "y" })] });
    expect(syncRecordToPatch(later, key, value)).toEqual({
      resumePositions: { "s9:movie:7": value },
    });
  });

  it("applies an avatar once the viewer arrives, never a legacy one", () => {
    const value = { avatar: "robot", at: 5 };
    expect(syncRecordToPatch(state(), "i|n-1", value)).toBe(NOT_YET);
    expect(syncRecordToPatch(state(), "i|n-1", { avatar: "cat", at: 5 })).toBe(IGNORED);
    const s = state({ viewers: [viewer("main"), viewer("n-1", { at: 9 })] });
    expect((syncRecordToPatch(s, "i|n-1", value) as Partial<SyncState>).viewers![1]).toMatchObject(
      value.avatar ? { avatar: "robot", avatarAt: 5 } : {},
    );
    expect(syncRecordToPatch(s, "i|n-1", { avatar: "cat", at: 5 })).toBe(IGNORED);
    expect(syncRecordToPatch(s, "i|n-1", { avatar: "unknown", at: 5 })).toBe(IGNORED);
  });
});

describe("avatar records", () => {
  const chosen = viewer("n-1", { at: 10, avatar: "pirate", avatarAt: 10 });
  const frozen = viewer("n-1", { at: 10, avatar: "pirate", avatarAt: 20 });
  it.each([
    ["an explicit choice against a later freeze", chosen, { avatar: "robot", at: 30 }, {}],
    ["an explicit choice against a legacy name", chosen, { avatar: "cat", at: 5 }, {}],
    ["an explicit choice against an older edit", chosen, { avatar: "robot", at: 8 }, "robot"],
    ["a frozen picture", frozen, { avatar: "dino", at: 30 }, "dinosaure"],
  ])("%s", (_name, local, value, expected) => {
    const s = state({ viewers: [viewer("main"), local] });
    const outcome = syncRecordToPatch(s, "i|n-1", value);
    if (typeof expected === "string") {
      expect((outcome as Partial<SyncState>).viewers![1]).toMatchObject({
        avatar: expected,
        avatarAt: value.at,
      });
    } else expect(outcome).toEqual(expected);
  });
});

describe("viewer records", () => {
  it("keeps the local picture and appends a new viewer", () => {
    const s = state({ viewers: [viewer("main", { avatar: "jazz", avatarAt: 3 })] });
    const main = syncRecordToPatch(s, "v|main", {
      name: "Me",
      color: 2,
      kids: false,
      at: 8,
      avatar: "robot",
      deleted: true,
    });
    expect((main as Partial<SyncState>).viewers).toEqual([
      { id: "main", name: "Me", color: 2, kids: false, at: 8, avatar: "jazz", avatarAt: 3 },
    ]);
    const added = syncRecordToPatch(s, "v|n-4", { name: "Kid", color: 1, kids: true, at: 8 });
    expect((added as Partial<SyncState>).viewers!.map((v) => v.id)).toEqual(["main", "n-4"]);
    expect(syncRecordToPatch(s, "v|bad id", { name: "x", at: 1 })).toBe(IGNORED);
  });

  it("deleting the active viewer makes main active with main's data", () => {
    const mainData = { ...emptyViewerData(), favorites: [1, 2] };
    const s = state(
      {
        viewers: [viewer("main"), viewer("n-1")],
        activeViewerId: "n-1",
        viewerData: { main: mainData },
      },
      { favorites: [9] },
    );
    const patch = syncRecordToPatch(s, "v|n-1", {
      name: "",
      at: 20,
      deleted: true,
    }) as Partial<SyncState>;
    const after = { ...s, ...patch };
    expect(after.activeViewerId).toBe("main");
    expect(pickViewerData(after)).toEqual(mainData);
    expect(after.viewerData).toEqual({});
    expect(after.viewers[1]).toMatchObject({ id: "n-1", deleted: true });
  });
});

describe("a sixth viewer", () => {
  const household = ["a", "b", "c"].map((id, i) => viewer(id, { at: 100 + i }));
  const mine = viewer("x", { at: 200 });
  const theirs = viewer("y", { at: 300 });
  const record = (v: Viewer) => ({ name: v.name, color: 0, kids: false, at: v.at });
  const live = (s: Partial<SyncState>) =>
    (s.viewers ?? []).filter((v) => !v.deleted).map((v) => v.id);

  it.each([
    ["the device that added x receives y", mine, theirs],
    ["the device that added y receives x", theirs, mine],
  ])("%s: both keep the same five", (_name, own, incoming) => {
    const here = state({ viewers: [viewer("main"), ...household, own] });
    const patch = syncRecordToPatch(here, `v|${incoming.id}`, record(incoming));
    expect(patch).not.toBe(IGNORED);
    const viewers = live(patch as Partial<SyncState>).sort();
    expect(viewers).toEqual(["b", "c", "main", "x", "y"]);
  });

  it("that was the active one hands over to main and keeps its data", () => {
    const here = state(
      { viewers: [viewer("main"), ...household, mine], activeViewerId: "a" },
      { favorites: [7] },
    );
    const patch = syncRecordToPatch(here, "v|y", record(theirs)) as Partial<SyncState>;
    expect(patch.activeViewerId).toBe("main");
    expect(patch.viewerData?.a?.favorites).toEqual([7]);
    expect(patch.favorites).toEqual([]);
  });
});

describe("resume records", () => {
  const key = `r|${ACCOUNT}|episode|5`;
  const local = { time: 100, duration: 900, at: 50, series: 3, season: 1, episode: 2 };
  const withLocal = () =>
    state({ profiles: [sub("s1"), sub("s2")] }, { resumePositions: { "s1:episode:5": local } });

  it.each<[string, unknown, unknown]>([
    ["a deletion removes it for every subscription", null, {}],
    [
      "an older entry without details is not applied",
      { time: 200, duration: 900, at: 40 },
      IGNORED,
    ],
    [
      "a newer entry keeps the local details",
      { time: 200, duration: 900, at: 60, device: "TV" },
      {
        "s1:episode:5": {
          time: 200,
          duration: 900,
          at: 60,
          device: "TV",
          series: 3,
          season: 1,
          episode: 2,
        },
        "s2:episode:5": { time: 200, duration: 900, at: 60, device: "TV" },
      },
    ],
    [
      "an older entry with details is applied",
      { time: 200, duration: 900, at: 40, season: 4, episode: 1 },
      {
        "s1:episode:5": { time: 200, duration: 900, at: 40, series: 3, season: 4, episode: 1 },
        "s2:episode:5": { time: 200, duration: 900, at: 40, season: 4, episode: 1 },
      },
    ],
    ["a bad time removes it", { time: "x", duration: 900, at: 60 }, {}],
  ])("%s", (_name, value, expected) => {
    const outcome = syncRecordToPatch(withLocal(), key, value);
    expect(outcome === IGNORED ? outcome : (outcome as Partial<SyncState>).resumePositions).toEqual(
      expected,
    );
  });

  it("merges details into existing entries only", () => {
    const details = { title: "x".repeat(300), season: 2, episode: 7, at: 1 };
    const outcome = syncRecordToPatch(
      withLocal(),
      `m|${ACCOUNT}|episode|5`,
      details,
    ) as Partial<SyncState>;
    expect(Object.keys(outcome.resumePositions!)).toEqual(["s1:episode:5"]);
    expect(outcome.resumePositions!["s1:episode:5"]).toMatchObject({
      season: 2,
      episode: 7,
      title: "x".repeat(200),
    });
    expect(syncRecordToPatch(withLocal(), `m|${ACCOUNT}|episode|6`, details)).toBe(IGNORED);
    expect(syncRecordToPatch(withLocal(), `m|${ACCOUNT}|episode|5`, { at: 1 })).toBe(IGNORED);
    expect(syncRecordToPatch(withLocal(), "m|x~y|episode|5", details)).toBe(NOT_YET);
  });

  it("keeps the newest entry of several subscriptions of one account", () => {
    const s = state(
      { profiles: [sub("s1"), sub("s2")] },
      {
        resumePositions: {
          "s1:movie:1": { time: 40, duration: 90, at: 5 },
          "s2:movie:1": { time: 60.4, duration: 90, at: 9 },
        },
      },
    );
    expect(buildSyncRecords(s, "Den").get(`r|${ACCOUNT}|movie|1`)).toEqual({
      t: 9,
      value: { time: 60, duration: 90, at: 9, device: "Den" },
    });
  });
});

describe("unionIdLists", () => {
  it.each([
    ["favorites", [3, 1], [1, 2], [3, 1, 2]],
    [
      "history",
      Array.from({ length: 15 }, (_, i) => i),
      Array.from({ length: 15 }, (_, i) => 100 + i),
      [...Array.from({ length: 15 }, (_, i) => i), 100, 101, 102, 103, 104],
    ],
  ])("%s", (field, incoming, local, expected) => {
    expect(unionIdLists(field as string, incoming as number[], local as number[])).toEqual(
      expected,
    );
  });
});

describe("record order", () => {
  it("puts household records first, then each viewer's in turn", () => {
    const s = state(
      {
        viewers: [viewer("main", { at: 2, avatar: "jazz", avatarAt: 2 }), viewer("n-1", { at: 3 })],
        removedAccounts: { "old~x": 4 },
        profiles: [sub("s1", { simultaneous: { count: 2, at: 1 } })],
        householdAccount: { account: ACCOUNT, device: "", at: 6 },
        parentalPin: { hash: "", at: 7 },
        categoryPrefs: {
          [`${ACCOUNT}|live`]: { states: {}, order: [], at: 8 },
          "m3u|live": { states: {}, order: [], at: 8 },
        },
        viewerData: { "n-1": emptyViewerData() },
      },
      { watched: { "s1:movie:2": 9 } },
    );
    const keys = [...buildSyncRecords(s, "Den").keys()];
    expect(keys.slice(0, 9)).toEqual([
      "v|main",
      "i|main",
      "v|n-1",
      "a|old~x",
      `a|${ACCOUNT}`,
      `n|${ACCOUNT}`,
      "s|active",
      `c|${ACCOUNT}|live`,
      "p|pin",
    ]);
    expect(keys.slice(9, 16)).toEqual([
      `w|${ACCOUNT}|movie|2`,
      "l|fav|live",
      "l|hist|live",
      "l|fav|movie",
      "l|hist|movie",
      "l|fav|series",
      "l|hist|series",
    ]);
    expect(keys[16]).toBe("u|n-1|l|fav|live");
    expect(buildSyncRecords(s, "Den").get("s|active")!.value).toEqual({
      account: ACCOUNT,
      device: "Den",
      at: 6,
    });
  });
});

describe("the round trip", () => {
  // Removal records of kept replays expire after a month.
  const NOW = Date.now();
  it("rebuilds every record a fresh device applied with the same digest", () => {
    const profiles = [
      sub("s1"),
      sub("s2", { baseUrl: "http://TV.example:8080/", createdAt: 2000 }),
    ];
    const viewers = [
      viewer("main", { at: 5, avatar: "jazz", avatarAt: 5 }),
      viewer("n-1", { at: 6, kids: true }),
    ];
    const other: ViewerData = {
      ...emptyViewerData(),
      favorites: [4, 5],
      seriesSeen: {
        "s1:44": { modified: 10, at: 11, seasons: 2 },
        "s1:45": { modified: 10, at: 11, baseline: true },
      },
    };
    const source = state(
      {
        profiles,
        viewers,
        viewerData: { "n-1": other },
        settingsAt: { languages: 3, sort: 4 },
        contentLanguages: ["fr"],
        catalogSort: { movies: "name", series: "added" },
        parentalPin: { hash: "b".repeat(64), at: 9 },
      },
      {
        resumePositions: {
          "s1:episode:8": {
            time: 120.6,
            duration: 1500.2,
            at: 20,
            series: 3,
            season: 1,
            episode: 4,
          },
          "s2:replay:7_1700000000": { time: 300, duration: 3600, at: 21, title: "News" },
          "s1:movie:2": { time: 50, duration: 600, at: 22, device: "Kitchen" },
        },
        watched: { "s1:movie:3": 23 },
        history: [1, 2, 3],
        audioLanguage: "fr",
        subtitleLanguage: "auto",
        seriesTracks: { s3: { audio: "en", subtitles: null } },
        tracksAt: 24,
        movieVersions: {
          "t:12": { id: 12, tags: "2.fr", at: 25 },
          "t:13": { id: 13, tags: "1", at: 26 },
        },
        seriesVersions: { "n:Show|2020": { id: 3, tags: "3.multi", at: 27 } },
        replayKept: {
          "s1:7_1700000000": { title: "News", stop: 1700003600, until: 1900000000, at: NOW - 2 },
          "s1:7_1700007200": { title: "", stop: 0, until: 0, at: NOW - 1, removed: true },
        },
      },
    );
    const records = buildSyncRecords(source, "Den");
    const fresh = state({
      profiles: [sub("f1", { createdAt: 5000 })],
      viewers: [viewer("main"), viewer("n-1")],
      viewerData: { "n-1": emptyViewerData() },
    });
    const applied = applyRecords(fresh, records);
    const rebuilt = buildSyncRecords(applied.state, "Elsewhere");
    expect(applied.notApplied).toEqual([]);
    // Details travel from the device that played only: elsewhere they ride on the entry.
    const rebuiltKeys = applied.applied.filter((key) => !key.startsWith("m|"));
    for (const key of rebuiltKeys) {
      expect([key, valueDigest(rebuilt.get(key)?.value)]).toEqual([
        key,
        valueDigest(records.get(key)!.value),
      ]);
    }
    expect(rebuilt.has(`m|${ACCOUNT}|episode|8`)).toBe(false);
    expect(applied.applied.length).toBeGreaterThan(20);
  });
});

describe("patches gathered for one batch", () => {
  const watchedKey = (id: number) => `w|${ACCOUNT}|movie|${id}`;

  it("write their own copy in place and never a map the state holds", () => {
    const held = { "s1:movie:1": 5 };
    const before = state({}, { watched: held });
    const drafts = new WeakSet<object>();
    let working = before;
    for (const id of [2, 3, 4]) {
      const patch = syncRecordToPatch(working, watchedKey(id), { at: id }, drafts);
      working = { ...working, ...(patch as Partial<SyncState>) };
    }
    expect(held).toEqual({ "s1:movie:1": 5 });
    expect(working.watched).toEqual({
      "s1:movie:1": 5,
      "s1:movie:2": 2,
      "s1:movie:3": 3,
      "s1:movie:4": 4,
    });
    // Without drafts each record still makes a copy of its own.
    const alone = syncRecordToPatch(working, watchedKey(9), { at: 9 }) as Partial<SyncState>;
    expect(alone.watched).not.toBe(working.watched);
    expect(working.watched).not.toHaveProperty(["s1:movie:9"]);
  });
});

describe("watched records built again", () => {
  it("follow a new marks map and a subscription of another account", () => {
    const watched = { "s1:movie:1": 5 };
    const first = state({}, { watched });
    expect(buildSyncRecords(first, "Den").get(`w|${ACCOUNT}|movie|1`)?.t).toBe(5);
    const marked = { ...first, watched: { ...watched, "s1:movie:2": 6 } };
    expect(buildSyncRecords(marked, "Den").get(`w|${ACCOUNT}|movie|2`)?.t).toBe(6);
    const moved = { ...first, profiles: [sub("s1", { username: "bob" })] };
    const records = buildSyncRecords(moved, "Den");
    expect(records.has(`w|${ACCOUNT}|movie|1`)).toBe(false);
    expect(records.get(`w|${accountKey(moved.profiles[0])}|movie|1`)?.t).toBe(5);
  });
});
