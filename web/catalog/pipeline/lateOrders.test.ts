// Sort orders made in a worker after it handed the list over: the list is on screen first, the
// orders join it when they come (only while it is still the list in the state), and the saved
// copy is written with them, so that the next start has them at once.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import { catalogFileName } from "../cache/catalogFiles";
import { listOrders, sortedPositions } from "../sorting";
import type { CatalogItem } from "../sortingItem";
import { FakeWorker } from "../worker/testing/fakeWorker";
import { loadCatalog } from "./loadCatalog";
import { SAVE_DELAY_MS } from "./savedWrites";
import {
  WAIT,
  SUB_A,
  downloads,
  openPage,
  reopenPage,
  savedFile,
  showFilms,
  shownList,
  subscriptionFor,
  type Page,
} from "./testing/harness";

let provider: Provider;
let page: Page;
let sub: ReturnType<typeof subscriptionFor>;

// 10 June, 09:00 local time: a copy saved now is still today's an hour later.
const MORNING = new Date(2025, 5, 10, 9, 0).getTime();

beforeAll(async () => {
  provider = await startProvider({ movies: 300, series: 40, seed: 8 });
});
afterAll(() => provider.close());

beforeEach(() => {
  FakeWorker.reset();
  vi.stubGlobal("Worker", FakeWorker);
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
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

type Kind = "movies" | "series";
const listOf = (kind: Kind): readonly CatalogItem[] => shownList(kind);

/** Each order's positions installed for the list, or none. */
const installed = (list: readonly CatalogItem[]) =>
  sortedPositions(list, "name") && {
    added: sortedPositions(list, "added"),
    release: sortedPositions(list, "release"),
    name: sortedPositions(list, "name"),
    rating: sortedPositions(list, "rating"),
  };

function expected(list: readonly CatalogItem[]) {
  const { added, release, name, rating } = listOrders(list);
  return { added, release, name, rating };
}

/** The one worker whose answers are held back, once the page has asked for its orders. */
async function holding() {
  await vi.waitFor(
    () => expect(FakeWorker.created.filter((w) => w.heldBack.length > 0)).toHaveLength(1),
    WAIT,
  );
  return FakeWorker.created.find((w) => w.heldBack.length > 0)!;
}

const savedOrders = (kind: Kind) => {
  const text = savedFile(page, SUB_A, kind)?.groups?.data;
  return text === undefined ? undefined : (JSON.parse(text) as { orders?: object }).orders;
};

describe("orders that come after their list", () => {
  it.each(["movies", "series"] as const)(
    "%s: on screen before their orders, which join that list when they come and are saved with its copy",
    async (kind) => {
      FakeWorker.holdBack.add("orders");
      await loadCatalog(kind);
      const list = listOf(kind);
      expect(list.length).toBeGreaterThan(0);
      expect(installed(list)).toBeUndefined();
      // The copy waits for the groups to save, which hold the orders.
      await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 3);
      expect(savedFile(page, SUB_A, kind)?.catalog).toBeUndefined();

      (await holding()).letThrough();
      await vi.waitFor(() => expect(installed(list)).toEqual(expected(list)), WAIT);
      await vi.waitFor(() => expect(savedOrders(kind)).toBeDefined(), WAIT);
      expect(savedFile(page, SUB_A, kind)?.catalog).toBeDefined();

      // The next start reads them back with the copy, and has them as soon as the list is shown.
      FakeWorker.holdBack.clear();
      page = reopenPage(page, [sub]);
      const before = downloads(provider, kind);
      vi.setSystemTime(MORNING + 60 * 60_000);
      await loadCatalog(kind);
      expect(downloads(provider, kind)).toBe(before);
      const again = listOf(kind);
      expect(again).not.toBe(list);
      expect(installed(again)).toEqual(expected(again));
    },
  );

  it("made for a copy saved without its groups, join the list read from it", async () => {
    await loadCatalog("movies");
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    await vi.waitFor(() => expect(savedOrders("movies")).toBeDefined(), WAIT);
    // As an older version saved it.
    delete (page.shell.store.saved.get(catalogFileName(SUB_A, "movies")) as { groups?: unknown })
      .groups;
    page = reopenPage(page, [sub]);
    FakeWorker.holdBack.add("orders");
    await loadCatalog("movies");
    const list = listOf("movies");
    expect(installed(list)).toBeUndefined();
    (await holding()).letThrough();
    await vi.waitFor(() => expect(installed(list)).toEqual(expected(list)), WAIT);
  });

  it("for a list that another has replaced in the state meanwhile, are dropped", async () => {
    FakeWorker.holdBack.add("orders");
    await loadCatalog("movies");
    const list = listOf("movies");
    // A newer list of the same films.
    const newer = [...shownList("movies")];
    showFilms(newer);
    (await holding()).letThrough();
    // The copy is written once they are in: by then they were taken or dropped.
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    await vi.waitFor(() => expect(savedOrders("movies")).toBeDefined(), WAIT);
    expect(installed(list)).toBeUndefined();
    expect(installed(newer)).toBeUndefined();
  });
});
