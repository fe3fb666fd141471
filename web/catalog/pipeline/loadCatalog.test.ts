// Loading against the loopback provider with a controlled clock: what is downloaded when,
// what the saved copy does on the next start, and what an unchanged download costs.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import { appStore } from "../state/store";
import type { CatalogKind } from "../cache/catalogFiles";
import { writeSavedCatalog } from "../cache/savedCatalogs";
import { loadCatalog } from "./loadCatalog";
import { preloadSavedCatalog } from "./preloadSavedCatalog";
import { SAVE_DELAY_MS } from "./savedWrites";
import {
  WAIT,
  SUB_A,
  downloads,
  listLength,
  loadState,
  openPage,
  reopenPage,
  savedFile,
  subscriptionFor,
  type Page,
} from "./testing/harness";

let provider: Provider;
let page: Page;
let sub: ReturnType<typeof subscriptionFor>;

// 10 June, 09:00 local time: no change of summer time that day or the next.
const MORNING = new Date(2025, 5, 10, 9, 0).getTime();
const MINUTE = 60_000;

/** The clock moves on by itself during a test: a time taken at `t` lies just after it. */
function expectAround(value: number | undefined, t: number) {
  expect(value).toBeGreaterThanOrEqual(t);
  expect(value).toBeLessThan(t + 5000);
}

beforeAll(async () => {
  // A password that no title contains, and fixed account details, so that an unchanged
  // catalogue really is unchanged.
  provider = await startProvider({
    live: 120,
    movies: 300,
    series: 40,
    seed: 5,
    username: "zibuser",
    password: "k7Hq2Lw9",
    expDate: 2_000_000_000,
  });
});
afterAll(() => provider.close());

let before: Record<CatalogKind, number>;
/** List downloads of the kind since the test began. */
const downloaded = (kind: CatalogKind) => downloads(provider, kind) - before[kind];

beforeEach(() => {
  before = {
    live: downloads(provider, "live"),
    movies: downloads(provider, "movies"),
    series: downloads(provider, "series"),
  };
  vi.useFakeTimers({
    toFake: ["Date", "setTimeout", "clearTimeout"],
    shouldAdvanceTime: true,
    now: MORNING,
  });
  sub = subscriptionFor(provider);
  page = openPage([sub]);
});
afterEach(() => {
  page.close();
  provider.setFaults(null);
  provider.setAnswer("account", undefined);
  vi.useRealTimers();
});

/** Loads every kind and lets the delayed writes of the copies happen. */
async function loadAndSave() {
  for (const kind of ["live", "movies", "series"] as const) await loadCatalog(kind);
  await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
  // All three: a write still under way would reach the next page's shell.
  for (const kind of ["live", "movies", "series"] as const)
    await vi.waitFor(() => expect(savedFile(page, SUB_A, kind)?.catalog).toBeDefined(), WAIT);
}

describe("freshness", () => {
  it("downloads live channels at most every 15 minutes, films and series once per local day", async () => {
    await loadAndSave();
    const t0 = loadState("live").loadedAt!;
    expect(t0).toBeGreaterThanOrEqual(MORNING);
    expect(loadState("movies")).toMatchObject({ loading: false, loadedAt: expect.any(Number) });
    const counts = () => [downloaded("live"), downloaded("movies"), downloaded("series")];
    const table: [string, number, number[]][] = [
      // when → list downloads so far (live, films, series)
      ["14 min later", t0 + 14 * MINUTE, [1, 1, 1]],
      ["15 min later", t0 + 15 * MINUTE, [2, 1, 1]],
      ["29 min later", t0 + 29 * MINUTE, [2, 1, 1]],
      ["23:40", new Date(2025, 5, 10, 23, 40).getTime(), [3, 1, 1]],
      ["00:01 the next day", new Date(2025, 5, 11, 0, 1).getTime(), [4, 2, 2]],
      ["00:03 the next day", new Date(2025, 5, 11, 0, 3).getTime(), [4, 2, 2]],
    ];
    for (const [when, time, expected] of table) {
      vi.setSystemTime(time);
      for (const kind of ["live", "movies", "series"] as const) await loadCatalog(kind);
      expect(counts(), when).toEqual(expected);
    }
  });

  it("downloads again when forced, whatever the time", async () => {
    await loadCatalog("movies");
    await loadCatalog("movies", true);
    expect(downloaded("movies")).toBe(2);
  });

  it("joins a running job: two calls in a row start one download", async () => {
    const first = loadCatalog("movies");
    const second = loadCatalog("movies");
    expect(second).toBe(first);
    await Promise.all([first, second]);
    expect(downloaded("movies")).toBe(1);
    expect(listLength("movies")).toBe(300);
  });
});

describe("the saved copy on the next start", () => {
  it("is on screen before any request; films and series saved today are not downloaded, live channels are", async () => {
    await loadAndSave();
    const savedAt = Date.now();
    vi.setSystemTime(MORNING + 3 * 60 * MINUTE);
    page = reopenPage(page, [sub]);
    const before = provider.requests.length;
    const requestsWhenShown: number[] = [];
    const unsubscribe = appStore.subscribe((s, p) => {
      if (s.liveStreams !== p.liveStreams && s.liveStreams.length > 0)
        requestsWhenShown.push(provider.requests.length - before);
    });
    const live = loadCatalog("live");
    expect(loadState("live").transfer.phase).toBe("reading");
    await live;
    unsubscribe();
    // Shown first from the copy, with no request yet; the download then changed nothing.
    expect(requestsWhenShown).toEqual([0]);
    expect(downloaded("live")).toBe(2);
    expectAround(loadState("live").loadedAt, MORNING + 3 * 60 * MINUTE);

    await loadCatalog("movies");
    await loadCatalog("series");
    expect(provider.requests.length - before).toBe(3); // account, categories, live list
    expect(listLength("movies")).toBe(300);
    expect(listLength("series")).toBe(40);
    expect(loadState("movies").loadedAt).toBeGreaterThanOrEqual(savedAt - 1000);
    expect(loadState("movies").loadedAt).toBeLessThanOrEqual(savedAt);
  });

  it("is downloaded over when it was saved on an earlier day", async () => {
    await loadAndSave();
    vi.setSystemTime(MORNING + 24 * 60 * MINUTE);
    page = reopenPage(page, [sub]);
    await loadCatalog("movies");
    expect(downloaded("movies")).toBe(2);
  });

  it("shown early by the preload, is not read again by the load that follows", async () => {
    await loadAndSave();
    page = reopenPage(page, [sub]);
    await preloadSavedCatalog("movies");
    expect(listLength("movies")).toBe(300);
    expect(loadState("movies").loadedAt).toBeUndefined();
    // Once per subscription: a second preload does nothing.
    await preloadSavedCatalog("movies");
    const reads = page.shell.callsTo("plugin:store|load").length;
    expect(reads).toBe(1);
    await loadCatalog("movies");
    expect(page.shell.callsTo("plugin:store|load")).toHaveLength(reads);
    expect(downloaded("movies")).toBe(1);
    expect(loadState("movies").loadedAt).toBeDefined();
  });

  it.each([
    [
      "a live copy under the films' name",
      () => JSON.stringify({ kind: "live", categories: [], items: [] }),
    ],
    ["a damaged copy", () => '{"kind":"movies","categ'],
  ])("ignores %s and downloads", async (_, raw) => {
    await writeSavedCatalog(sub, "movies", raw());
    await loadCatalog("movies");
    expect(downloaded("movies")).toBe(1);
    expect(loadState("movies")).toMatchObject({ loading: false, error: undefined });
    expect(listLength("movies")).toBe(300);
  });
});

describe("an unchanged download", () => {
  it("rebuilds nothing and renews the copy's date without rewriting its data", async () => {
    await loadAndSave();
    const file = structuredClone(savedFile(page, SUB_A, "live")!);
    const streams = appStore.getState().liveStreams;
    const writes = page.shell.callsTo("plugin:store|set").length;
    vi.setSystemTime(MORNING + 20 * MINUTE);
    await loadCatalog("live");
    expect(downloaded("live")).toBe(2);
    expect(appStore.getState().liveStreams).toBe(streams);
    await vi.waitFor(
      () => expectAround(savedFile(page, SUB_A, "live")?.checked?.savedAt, MORNING + 20 * MINUTE),
      WAIT,
    );
    const sets = page.shell.callsTo("plugin:store|set").slice(writes);
    expect(sets.map((args) => args.key)).toEqual(["checked"]);
    expect(savedFile(page, SUB_A, "live")?.catalog).toEqual(file.catalog);
  });

  it("after a restart, a copy that redaction marked is installed over by the download", async () => {
    // The credentials show up inside a stream address: that text leaves the copy.
    const address = `${provider.url}/live/${provider.username}/${provider.password}/1.ts`;
    provider.setAnswer("get_live_streams", [
      { stream_id: 1, name: "Une", direct_source: address },
      { stream_id: 2, name: "Deux" },
    ]);
    try {
      await loadCatalog("live");
      await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
      await vi.waitFor(() => expect(savedFile(page, SUB_A, "live")?.catalog).toBeDefined(), WAIT);
      expect(JSON.stringify(savedFile(page, SUB_A, "live"))).not.toContain(provider.password);
      page = reopenPage(page, [sub]);
      const shown: (string | undefined)[] = [];
      const unsubscribe = appStore.subscribe((s, p) => {
        if (s.liveStreams !== p.liveStreams) shown.push(s.liveStreams[0]?.direct_source);
      });
      await loadCatalog("live");
      unsubscribe();
      // The copy first, without the address; then the download in full.
      expect(shown).toEqual([undefined, address]);
    } finally {
      provider.setAnswer("get_live_streams", undefined);
    }
  });
});

describe("saving the copy", () => {
  it("writes 1.5 s after the new data is shown, not before, without credentials", async () => {
    await loadCatalog("movies");
    expect(listLength("movies")).toBe(300);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS - 100);
    expect(savedFile(page, SUB_A, "movies")).toBeUndefined();
    await vi.advanceTimersByTimeAsync(100);
    await vi.waitFor(() => expect(savedFile(page, SUB_A, "movies")?.catalog).toBeDefined(), WAIT);
    expect(savedFile(page, SUB_A, "movies")!.catalog!.data).not.toContain(provider.password);
  });

  it("keeps nothing outside the program", async () => {
    page.close();
    page = openPage([sub], { inside: false });
    await loadCatalog("series");
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 2);
    expect(listLength("series")).toBe(40);
    expect(page.shell.calls).toEqual([]);
  });
});
