// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import type { Series } from "../../catalog/types";
import {
  isSeasonCandidate,
  loadSeasonDates,
  pickSeasonCandidates,
  resetSeasonDatesForPage,
  runSeasonDatePass,
  sanitiseSeasonDates,
  saveSeasonDates,
  seasonDateFor,
  seasonDateKey,
  seasonDatesStore,
  SEASONS_FILE,
  SEASONS_LOCAL_KEY,
  type SeasonDates,
} from "./seasonDates";
import { useCredential, withMovieDb } from "./testing/moviedbSetup";

const DAY = 86_400_000;
const NOW = Date.now();
const THIS_YEAR = new Date(NOW).getFullYear();
const env = withMovieDb({ series: 400 });

let nextId = 1;
function show(daysAgo: number | undefined, extra: Partial<Series> = {}): Series {
  const id = nextId++;
  const seconds = daysAgo === undefined ? undefined : Math.floor((NOW - daysAgo * DAY) / 1000);
  return {
    num: id,
    series_id: id,
    name: `Show ${id}`,
    year: String(THIS_YEAR - 3),
    ...(seconds === undefined ? {} : { last_modified: String(seconds) }),
    ...extra,
  };
}

let shell: FakeShell | undefined;
beforeEach(() => {
  resetSeasonDatesForPage();
  localStorage.clear();
});
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

describe("candidates", () => {
  it.each([
    ["modified 119 days ago", show(119), true],
    ["modified 121 days ago", show(121), false],
    ["never modified", show(undefined), false],
    ["released this year", show(0, { year: String(THIS_YEAR) }), false],
    ["released last year", show(0, { year: String(THIS_YEAR - 1) }), true],
    ["without a release year", show(0, { year: undefined }), true],
  ])("%s: %s", (_name, series, expected) => {
    expect(isSeasonCandidate(series, NOW)).toBe(expected);
  });

  it.each([
    ["a TMDB id", { tmdb: "01234" }, "t:1234"],
    [
      "a cleaned title and year",
      { name: "FR: The Office (2005) VOSTFR", year: "2005" },
      "n:the office|2005",
    ],
    ["no year", { name: "Nameless", year: undefined }, undefined],
  ])("key from %s", (_name, extra, key) => {
    expect(seasonDateKey(show(1, extra))).toBe(key);
  });

  it("picks the newest allowed ones once per key, waiting out recent checks", () => {
    const a = show(1, { tmdb: "1007" });
    const twin = show(0, { tmdb: "1007" });
    const found = show(2, { tmdb: "1014" });
    const foundLongAgo = show(3, { tmdb: "1021" });
    const missing = show(4, { tmdb: "1028" });
    const missingLongAgo = show(5, { tmdb: "1035" });
    const hidden = show(0, { tmdb: "1042" });
    const dates: SeasonDates = {
      "t:1014": { at: 1, checked: NOW - 2 * DAY },
      "t:1021": { at: 1, checked: NOW - 4 * DAY },
      "t:1028": { at: null, checked: NOW - 13 * DAY },
      "t:1035": { at: null, checked: NOW - 15 * DAY },
    };
    const list = [a, found, foundLongAgo, missing, missingLongAgo, hidden, twin];
    expect(pickSeasonCandidates(list, (s) => s !== hidden, dates, NOW)).toEqual([
      twin,
      foundLongAgo,
      missingLongAgo,
    ]);
    expect(seasonDateFor(found, dates, NOW)).toEqual(dates["t:1014"]);
    expect(seasonDateFor(missing, dates, NOW)).toBeUndefined();
  });

  it("stops at 40", () => {
    const list = Array.from({ length: 60 }, (_, n) => show(n % 100, { tmdb: String(2000 + n) }));
    expect(pickSeasonCandidates(list, () => true, {}, NOW)).toHaveLength(40);
  });
});

describe("sanitiseSeasonDates", () => {
  it.each([
    ["a list", [1], {}],
    ["a text", "x", {}],
    [
      "a 201-character key",
      { ["k".repeat(201)]: { at: 1, checked: 1 }, ["k".repeat(200)]: { at: 1, checked: 1 } },
      { ["k".repeat(200)]: { at: 1, checked: 1 } },
    ],
    [
      "no checked",
      { a: { at: 1 }, b: { at: 1, checked: "5" }, c: { checked: 2 } },
      { c: { at: null, checked: 2 } },
    ],
    [
      "season 0 and others",
      {
        a: { at: 5, checked: 1, season: 0 },
        b: { at: "5", checked: 1, season: 2.5 },
        c: { at: 5, checked: 1, season: 3 },
      },
      {
        a: { at: 5, checked: 1 },
        b: { at: null, checked: 1 },
        c: { at: 5, checked: 1, season: 3 },
      },
    ],
  ])("%s", (_name, value, expected) => {
    expect({ ...sanitiseSeasonDates(value) }).toEqual(expected);
  });

  it("keeps the 600 most recently checked of 700, and __proto__ as an ordinary key", () => {
    const saved = JSON.parse(`{"__proto__": {"at": 1, "checked": 9999}}`) as Record<
      string,
      unknown
    >;
    for (let n = 0; n < 700; n++) saved[`k${n}`] = { at: null, checked: n };
    const clean = sanitiseSeasonDates(saved);
    const keys = Object.keys(clean);
    expect(keys).toHaveLength(600);
    expect(keys[0]).toBe("__proto__");
    expect(clean["k101"]).toBeDefined();
    expect(clean["k100"]).toBeUndefined();
    expect(Object.getPrototypeOf(clean)).toBeNull();
  });
});

describe("saved dates", () => {
  it("round-trips through the program's store file, the store's values winning", async () => {
    shell = installFakeShell();
    shell.store.saved.set(SEASONS_FILE, {
      seasons: { "t:1": { at: 1, checked: 5 }, "t:2": { at: 2, checked: 5 } },
    });
    seasonDatesStore.setState({ dates: { "t:2": { at: 20, checked: 6 } } });
    await loadSeasonDates();
    expect({ ...seasonDatesStore.getState().dates }).toEqual({
      "t:1": { at: 1, checked: 5 },
      "t:2": { at: 20, checked: 6 },
    });
    await saveSeasonDates();
    expect(shell.store.saved.get(SEASONS_FILE)).toEqual({
      seasons: { "t:1": { at: 1, checked: 5 }, "t:2": { at: 20, checked: 6 } },
    });
    expect(shell.callsTo("plugin:store|load")).toEqual([
      { path: SEASONS_FILE, options: { autoSave: false, defaults: {} } },
    ]);
  });

  it("round-trips through local storage in a browser and ignores a broken value", async () => {
    localStorage.setItem(SEASONS_LOCAL_KEY, "{broken");
    await loadSeasonDates();
    seasonDatesStore.setState({ dates: { "n:x|2001": { at: null, checked: 3 } } });
    await saveSeasonDates();
    resetSeasonDatesForPage();
    await loadSeasonDates();
    expect({ ...seasonDatesStore.getState().dates }).toEqual({
      "n:x|2001": { at: null, checked: 3 },
    });
  });
});

describe("runSeasonDatePass", () => {
  const until = async (check: () => boolean) => {
    for (let n = 0; n < 1500 && !check(); n++) await new Promise((r) => setTimeout(r, 10));
    expect(check()).toBe(true);
  };

  it("without a credential reads no file and asks nothing", async () => {
    shell = installFakeShell();
    useCredential(env.server, "none");
    runSeasonDatePass([show(1, { tmdb: "1007" })], () => true);
    await new Promise((r) => setTimeout(r, 50));
    expect(shell.calls).toEqual([]);
    expect(env.server.requests).toEqual([]);
  });

  // In a browser: the requests reach the stand-in, the dates go to local storage.
  const saved = () => {
    const text = localStorage.getItem(SEASONS_LOCAL_KEY);
    return text ? (JSON.parse(text) as SeasonDates) : undefined;
  };

  it("looks each TMDB id up once, stores dates and misses, and saves", async () => {
    env.server.setAnswer("/tv/1014", {}, 404);
    env.server.setAnswer("/tv/1021", {}, 500);
    const list = [
      show(1, { tmdb: "1007" }),
      show(2, { tmdb: "1007" }),
      show(3, { tmdb: "1014" }),
      show(4, { tmdb: "1021" }),
    ];
    runSeasonDatePass(list, () => true);
    await until(() => saved() !== undefined);
    expect(env.api().map((r) => r.path)).toEqual(["/3/tv/1007", "/3/tv/1014", "/3/tv/1021"]);
    const seasons = saved()!;
    expect(Object.keys(seasons).sort()).toEqual(["t:1007", "t:1014"]);
    expect(seasons["t:1014"]).toEqual({ at: null, checked: expect.any(Number) });
    expect(seasons["t:1007"].checked).toBeGreaterThanOrEqual(NOW);
  });

  it("a cancel during the pause still merges and saves what was found", async () => {
    const list = Array.from({ length: 6 }, (_, n) =>
      show(n + 1, { tmdb: String(1000 + 7 * (n + 1)) }),
    );
    const cancel = runSeasonDatePass(list, () => true);
    await until(() => env.api().length === 2);
    await new Promise((r) => setTimeout(r, 100));
    cancel();
    await until(() => saved() !== undefined);
    expect(Object.keys(saved()!)).toHaveLength(2);
    expect(Object.keys(seasonDatesStore.getState().dates)).toHaveLength(2);
    await new Promise((r) => setTimeout(r, 400));
    expect(env.api()).toHaveLength(2);
  });
});
