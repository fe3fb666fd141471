// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import { appStore } from "../state/store";
import { setCatalogClientOptions } from "../pipeline/clientOptions";
import {
  openPage,
  SUB_A,
  SUB_B,
  subscriptionFor,
  WAIT,
  type Page,
} from "../pipeline/testing/harness";
import { XtreamClient } from "../xtream/client";
import { REQUEST_FAILED } from "../xtream/errors";
import { dayOffset } from "../../foundation/time/days";
import {
  ARCHIVE_CACHE_SIZE,
  cachedArchive,
  clearArchiveCache,
  loadArchive,
  withAbort,
} from "./archiveCache";
import { alignCatchUpStart } from "./catchUp";
import { guideFetchedAt, useEpgForChannels } from "./prefetch";

// The page and the provider live in different zones.
const PAGE_ZONE = "Europe/Paris";
const PROVIDER_ZONE = "America/New_York";
const pageZone = process.env.TZ;
process.env.TZ = PAGE_ZONE;
afterAll(() => {
  if (pageZone === undefined) delete process.env.TZ;
  else process.env.TZ = pageZone;
});

const realFetch = globalThis.fetch;
let provider: Provider;
let page: Page;
let seen = 0;
let inFlight = 0;
let mostInFlight = 0;

beforeAll(async () => {
  provider = await startProvider({
    live: 40,
    movies: 20,
    series: 5,
    seed: 8,
    timezone: PROVIDER_ZONE,
  });
});
afterAll(() => provider.close());
beforeEach(() => {
  page = openPage([subscriptionFor(provider, SUB_A), subscriptionFor(provider, SUB_B)]);
  guideFetchedAt.clear();
  seen = provider.requests.length;
  clearArchiveCache();
  inFlight = 0;
  mostInFlight = 0;
  // Counts the guide requests under way, as the page's HTTP path sees them.
  setCatalogClientOptions({
    limits: { short: 5000, long: 10000 },
    fetch: async (input, init) => {
      const guide = /action=get_(short_epg|simple_data_table)/.test(String(input));
      if (guide) mostInFlight = Math.max(mostInFlight, ++inFlight);
      try {
        const response = await realFetch(input, init);
        const body = await response.arrayBuffer();
        return new Response(body, { status: response.status, headers: response.headers });
      } finally {
        if (guide) inFlight--;
      }
    },
  });
});
afterEach(() => {
  cleanup();
  provider.setFaults(null);
  vi.restoreAllMocks();
  page.close();
});

const guideAsks = (id: number | string, action = "get_short_epg") =>
  provider.requests
    .slice(seen)
    .filter(
      (r) =>
        r.url.includes(`action=${action}&stream_id=${id}&`) ||
        r.url.endsWith(`action=${action}&stream_id=${id}`),
    ).length;
const epg = () => appStore.getState().epgData;
const ids = (from: number, count: number) => Array.from({ length: count }, (_, i) => from + i);

describe("useEpgForChannels", () => {
  it("asks three guides at a time", async () => {
    provider.setFaults("delay=80,action=get_short_epg");
    renderHook(() => useEpgForChannels(ids(1, 10)));
    await act(() => vi.waitFor(() => expect(Object.keys(epg())).toHaveLength(10), WAIT));
    expect(mostInFlight).toBe(3);
  });

  it("asks each channel once across hooks and again ten minutes later", async () => {
    provider.setFaults("delay=80,action=get_short_epg");
    const one = renderHook(() => useEpgForChannels(ids(1, 9)));
    const two = renderHook(() => useEpgForChannels(ids(5, 9)));
    await act(() => vi.waitFor(() => expect(Object.keys(epg())).toHaveLength(13), WAIT));
    for (const id of ids(1, 13)) expect(guideAsks(id), `channel ${id}`).toBe(1);
    expect(epg()["3"].channel_id).toBe("3");
    // A new key asks only what is new; ten minutes later everything is due again.
    one.rerender();
    two.unmount();
    const more = renderHook(() => useEpgForChannels([2, 14]));
    await act(() => vi.waitFor(() => expect(epg()["14"]).toBeDefined(), WAIT));
    expect([guideAsks(2), guideAsks(14)]).toEqual([1, 1]);
    for (const key of guideFetchedAt.keys()) guideFetchedAt.set(key, Date.now() - 600_001);
    more.unmount();
    renderHook(() => useEpgForChannels([2]));
    await act(() => vi.waitFor(() => expect(guideAsks(2)).toBe(2), WAIT));
  });

  it("asks again after a failure or a cancellation, keeping the previous guide", async () => {
    const previous = { channel_id: "7", events: [] };
    appStore.getState().setEpgData(7, previous);
    provider.setFaults("status=500,stream=7");
    const first = renderHook(() => useEpgForChannels([6, 7]));
    await act(() => vi.waitFor(() => expect(epg()["6"]).toBeDefined(), WAIT));
    await act(() => vi.waitFor(() => expect(guideAsks(7)).toBe(1), WAIT));
    await act(() => vi.waitFor(() => expect(guideFetchedAt.has(`${SUB_A}:7`)).toBe(false), WAIT));
    expect(epg()["7"]).toBe(previous);
    first.unmount();

    provider.setFaults("delay=3000,stream=8");
    const second = renderHook(() => useEpgForChannels([8]));
    await act(() => vi.waitFor(() => expect(guideAsks(8)).toBe(1), WAIT));
    second.unmount();
    await act(() => vi.waitFor(() => expect(guideFetchedAt.has(`${SUB_A}:8`)).toBe(false), WAIT));
    expect(epg()["8"]).toBeUndefined();

    provider.setFaults(null);
    renderHook(() => useEpgForChannels([6, 7, 8]));
    await act(() => vi.waitFor(() => expect(epg()["8"]).toBeDefined(), WAIT));
    expect(epg()["7"]).not.toBe(previous);
    expect([guideAsks(6), guideAsks(7), guideAsks(8)]).toEqual([1, 2, 2]);
  });

  it("asks the guides of another account of the same provider at once", async () => {
    renderHook(() => useEpgForChannels([1, 2]));
    await act(() => vi.waitFor(() => expect(Object.keys(epg())).toHaveLength(2), WAIT));
    act(() => appStore.getState().setActiveProfile(SUB_B));
    expect(epg()).toEqual({});
    await act(() => vi.waitFor(() => expect(Object.keys(epg())).toHaveLength(2), WAIT));
    expect([guideAsks(1), guideAsks(2)]).toEqual([2, 2]);
  });

  it("asks again at once when the active subscription's address changes", async () => {
    renderHook(() => useEpgForChannels([1, 2]));
    await act(() => vi.waitFor(() => expect(Object.keys(epg())).toHaveLength(2), WAIT));
    const moved = { ...subscriptionFor(provider, SUB_A), baseUrl: `${provider.url}/` };
    act(() => appStore.getState().updateProfile(moved));
    expect(epg()).toEqual({});
    await act(() => vi.waitFor(() => expect(Object.keys(epg())).toHaveLength(2), WAIT));
    expect([guideAsks(1), guideAsks(2)]).toEqual([2, 2]);
  });

  it("asks nothing for an imported list or an empty key", async () => {
    renderHook(() => useEpgForChannels([]));
    act(() => appStore.getState().importPlaylist([], []));
    renderHook(() => useEpgForChannels([1]));
    await new Promise((r) => setTimeout(r, 700));
    expect(guideAsks(1)).toBe(0);
  });
});

describe("loadArchive", () => {
  it("shares one request, answers from the cache and asks again past maxAge", async () => {
    const [a, b] = await Promise.all([loadArchive(3), loadArchive("3")]);
    expect(a).toEqual(b);
    expect(a.length).toBeGreaterThan(10);
    expect(guideAsks(3, "get_simple_data_table")).toBe(1);
    expect(cachedArchive(3)).toEqual(a);
    const now = Date.now();
    vi.spyOn(Date, "now").mockReturnValue(now + 120_000);
    await loadArchive(3);
    expect(guideAsks(3, "get_simple_data_table")).toBe(1);
    await loadArchive(3, { maxAge: 60_000 });
    expect(guideAsks(3, "get_simple_data_table")).toBe(2);
  });

  it("leaves the request running when a caller aborts, and nothing cached while pending", async () => {
    provider.setFaults("delay=300,stream=4");
    const controller = new AbortController();
    const waiting = loadArchive(4, { signal: controller.signal });
    expect(cachedArchive(4)).toBeUndefined();
    controller.abort();
    await expect(waiting).rejects.toMatchObject({ name: "AbortError" });
    const list = await loadArchive(4);
    expect(list.length).toBeGreaterThan(0);
    expect(guideAsks(4, "get_simple_data_table")).toBe(1);
    const aborted = new AbortController();
    aborted.abort();
    await expect(loadArchive(4, { signal: aborted.signal })).rejects.toMatchObject({
      name: "AbortError",
    });
  });

  it("forgets a failure, and its error holds neither address nor credentials", async () => {
    provider.setFaults("status=503,stream=5");
    const error = (await loadArchive(5).catch((e: unknown) => e)) as Error;
    expect(error.message).toBe(REQUEST_FAILED);
    expect(`${error.message} ${String(error.stack)}`).not.toMatch(/127\.0\.0\.1|password|pass\b/);
    provider.setFaults(null);
    expect((await loadArchive(5)).length).toBeGreaterThan(0);
    expect(guideAsks(5, "get_simple_data_table")).toBe(2);
  });

  it("drops the listing stored longest ago when a 31st is stored", async () => {
    for (const id of ids(1, ARCHIVE_CACHE_SIZE)) await loadArchive(id);
    await loadArchive(1, { maxAge: 0 });
    await loadArchive(ARCHIVE_CACHE_SIZE + 1);
    // 1 was stored again, so 2 is now the oldest.
    expect(cachedArchive(1)).toBeDefined();
    expect(cachedArchive(2)).toBeUndefined();
    expect(cachedArchive(3)).toBeDefined();
    await loadArchive(2);
    expect(guideAsks(2, "get_simple_data_table")).toBe(2);
  });

  it("needs an active subscription", async () => {
    act(() => appStore.getState().setActiveProfile(null));
    await expect(loadArchive(1)).rejects.toThrow("No subscription.");
    expect(cachedArchive(1)).toBeUndefined();
  });

  it("puts programmes on the page's local days and replays one from its start second", async () => {
    const stream = Array.from({ length: 40 }, (_, i) => provider.catalogue.liveStream(i)).find(
      (s, i) => Number(s.tv_archive) > 0 && i % 12 !== 11,
    )!;
    const id = Number(stream.stream_id);
    const list = await loadArchive(id);
    const paris = new Intl.DateTimeFormat("en-CA", { timeZone: PAGE_ZONE, dateStyle: "short" });
    const dayNumber = (ms: number) =>
      Date.parse(`${paris.format(new Date(ms))}T00:00:00Z`) / 86_400_000;
    const today = dayNumber(Date.now());
    for (const p of list) {
      expect(dayOffset(p.start_timestamp)).toBe(dayNumber(p.start_timestamp * 1000) - today);
    }
    const past = list.filter((p) => p.has_archive);
    expect(past.length).toBeGreaterThan(0);
    const programme = past[past.length - 1];
    const info = await new XtreamClient(provider.url, provider.username, provider.password, {
      fetch: realFetch,
    }).getAccountInfo();
    expect(info.timezone).toBe(PROVIDER_ZONE);
    const { begin } = alignCatchUpStart(programme.start_timestamp, programme.stop_timestamp);
    const client = new XtreamClient(provider.url, provider.username, provider.password);
    const address = client.timeshiftUrl(id, begin, programme.stop_timestamp, info.timezone);
    expect((await realFetch(address)).status).toBe(200);
    expect(provider.timeshifts[provider.timeshifts.length - 1]).toMatchObject({
      id,
      start: programme.start_timestamp,
    });
  });
});

describe("withAbort", () => {
  it("follows the promise, or rejects at once on abort", async () => {
    await expect(withAbort(Promise.resolve(5))).resolves.toBe(5);
    const controller = new AbortController();
    const never = new Promise<number>(() => {});
    const waiting = withAbort(never, controller.signal);
    controller.abort();
    await expect(waiting).rejects.toMatchObject({ name: "AbortError", message: "Aborted" });
    await expect(
      withAbort(Promise.reject(new Error("x")), new AbortController().signal),
    ).rejects.toThrow("x");
  });
});
