// A subscription that leaves the list loses its saved copies, and a copy still waiting to
// be written cannot bring them back.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import { appStore } from "../state/store";
import { readSavedCatalog } from "../cache/savedCatalogs";
import { loadCatalog } from "./loadCatalog";
import { SAVE_DELAY_MS } from "./savedWrites";
import {
  WAIT,
  SUB_A,
  SUB_B,
  openPage,
  savedFile,
  subscriptionFor,
  type Page,
} from "./testing/harness";

let provider: Provider;
let page: Page;

beforeAll(async () => {
  provider = await startProvider({ live: 30, movies: 40, series: 10, seed: 2 });
});
afterAll(() => provider.close());
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date", "setTimeout", "clearTimeout"], shouldAdvanceTime: true });
  page = openPage([subscriptionFor(provider), subscriptionFor(provider, SUB_B)]);
});
afterEach(() => {
  page.close();
  vi.useRealTimers();
});

const kinds = ["live", "movies", "series"] as const;

describe("removing a subscription", () => {
  it("empties its three files and cancels the copy still waiting to be written", async () => {
    await loadCatalog("live");
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    await vi.waitFor(() => expect(savedFile(page, SUB_A, "live")?.catalog).toBeDefined(), WAIT);
    // The films are shown; their copy is due in 1.5 s.
    await loadCatalog("movies");
    appStore.getState().removeProfile(SUB_A);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 2);
    await vi.waitFor(() => expect(savedFile(page, SUB_A, "live")).toEqual({}), WAIT);
    expect(savedFile(page, SUB_A, "movies")).toBeUndefined();
    for (const kind of kinds)
      expect(await readSavedCatalog(subscriptionFor(provider), kind)).toBeUndefined();
  });

  it("leaves the other subscriptions' copies and pending writes alone", async () => {
    appStore.getState().setActiveProfile(SUB_B);
    await loadCatalog("series");
    appStore.getState().removeProfile(SUB_A);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    await vi.waitFor(() => expect(savedFile(page, SUB_B, "series")?.catalog).toBeDefined(), WAIT);
    // One never loaded: nothing to empty, no file made.
    for (const kind of kinds) expect(savedFile(page, SUB_A, kind)).toBeUndefined();
  });

  it("a switch of subscription does not cancel the write: it goes to that subscription's file", async () => {
    await loadCatalog("series");
    appStore.getState().setActiveProfile(SUB_B);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    await vi.waitFor(() => expect(savedFile(page, SUB_A, "series")?.catalog).toBeDefined(), WAIT);
    expect(savedFile(page, SUB_B, "series")).toBeUndefined();
  });
});
