// @vitest-environment jsdom
import { cleanup, renderHook } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import { loadCatalog } from "../../catalog/pipeline/loadCatalog";
import { SAVE_DELAY_MS } from "../../catalog/pipeline/savedWrites";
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
} from "../../catalog/pipeline/testing/harness";
import { appStore } from "../state/store";
import { useCatalogLoading } from "./useCatalogLoading";

const KINDS = ["live", "movies", "series"] as const;
let provider: Provider;
let page: Page | undefined;
beforeAll(async () => {
  provider = await startProvider({
    live: 40,
    movies: 60,
    series: 12,
    seed: 12,
    expDate: 2_000_000_000,
  });
});
afterAll(() => provider.close());

/** The kinds load at the same time and end in any order. */
async function allLoaded() {
  for (const kind of KINDS)
    await vi.waitFor(() => expect(loadState(kind).loadedAt).toBeDefined(), WAIT);
}
afterEach(() => {
  cleanup();
  page?.close();
});

describe("catalogue loading from the root", () => {
  it("waits for the saved state, then loads every kind of the active subscription", async () => {
    page = openPage([subscriptionFor(provider)]);
    const start = KINDS.map((k) => downloads(provider, k));
    const requests = provider.requests.length;
    const { rerender } = renderHook(({ hydrated }) => useCatalogLoading(hydrated), {
      initialProps: { hydrated: false },
    });
    await new Promise((r) => setTimeout(r, 50));
    expect(provider.requests.length).toBe(requests);
    rerender({ hydrated: true });
    await allLoaded();
    expect(KINDS.map((k, i) => downloads(provider, k) - start[i])).toEqual([1, 1, 1]);
  });

  it("after a restart shows the saved copies of all three kinds before any list download", async () => {
    page = openPage([subscriptionFor(provider)]);
    for (const kind of KINDS) await loadCatalog(kind);
    await new Promise((r) => setTimeout(r, SAVE_DELAY_MS + 100));
    // All three: a write still under way would reach the next page's shell.
    for (const kind of KINDS)
      await vi.waitFor(() => expect(savedFile(page!, SUB_A, kind)?.catalog).toBeDefined(), WAIT);
    page = reopenPage(page, [subscriptionFor(provider)]);

    const start = KINDS.map((k) => downloads(provider, k));
    const downloadsWhenShown: number[][] = [];
    const stop = appStore.subscribe(() => {
      if (KINDS.every((k) => listLength(k) > 0) && downloadsWhenShown.length === 0)
        downloadsWhenShown.push(KINDS.map((k, i) => downloads(provider, k) - start[i]));
    });
    renderHook(() => useCatalogLoading(true));
    await allLoaded();
    stop();
    expect(downloadsWhenShown).toEqual([[0, 0, 0]]);
    // Live channels are downloaded anyway; films and series saved today are not.
    expect(KINDS.map((k, i) => downloads(provider, k) - start[i])).toEqual([1, 0, 0]);
  });

  it("never loads an imported list's source", async () => {
    page = openPage([subscriptionFor(provider)]);
    appStore.getState().importPlaylist([{ stream_id: 1, name: "Une" }], []);
    const before = provider.requests.length;
    renderHook(() => useCatalogLoading(true));
    await new Promise((r) => setTimeout(r, 50));
    expect(provider.requests.length).toBe(before);
    expect(loadState("live").loading).toBe(false);
  });
});
