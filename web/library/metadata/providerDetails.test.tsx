// @vitest-environment jsdom
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { MOVIE_ID_BASE, startProvider, type Provider } from "../../../tools/provider/index.js";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { setCatalogClientOptions } from "../../catalog/pipeline/clientOptions";
import { SUB_A, SUB_B, WAIT, subscriptionFor } from "../../catalog/pipeline/testing/harness";
import type { SeriesInfo, Subscription } from "../../catalog/types";
import { ART_MEMO_MAX, artMemo, rememberArt, rememberedBackdrop, rememberedCasts } from "./artMemo";
import {
  cachedSeriesInfo,
  cachedVodInfo,
  fetchSeriesInfo,
  storeSeriesInfo,
  vodBackdrop,
} from "./providerDetails";
import { useCataloguesReady } from "./useCataloguesReady";
import { useSeriesInfo, useVodInfo } from "./useProviderDetails";

const realFetch = globalThis.fetch;
let provider: Provider;
let shell: FakeShell;
let subA: Subscription;
let subB: Subscription;

beforeAll(async () => {
  provider = await startProvider({ live: 5, movies: 30, series: 10, seed: 3 });
});
afterAll(() => provider.close());
beforeEach(() => {
  shell = installFakeShell({ inside: false });
  resetAppStore();
  setCatalogClientOptions({ fetch: realFetch, limits: { short: 5000, long: 10000 } });
  // New objects each test: the caches follow the subscription object.
  subA = subscriptionFor(provider, SUB_A);
  subB = subscriptionFor(provider, SUB_B);
  appStore.getState().setProfiles([subA, subB]);
  appStore.getState().setActiveProfile(SUB_A);
  artMemo.clear();
  provider.setFaults(null);
  provider.setAnswer("get_vod_info", undefined);
});
afterEach(() => {
  cleanup();
  shell.uninstall();
  setCatalogClientOptions({});
  vi.useRealTimers();
});

const asked = (action: string) =>
  provider.requests.filter((r) => new RegExp(`[?&]action=${action}(&|$)`).test(r.url)).length;

const info = (backdrop?: string, cast?: string): SeriesInfo => ({
  seasons: [],
  metadata: { backdrop, cast },
});

async function openSeries(id: number) {
  const hook = renderHook(() => useSeriesInfo(id));
  await waitFor(() => expect(hook.result.current.loading).toBe(false), WAIT);
  return hook;
}

describe("series info", () => {
  it("asks once for two opens within 15 minutes, again after them", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    const start = asked("get_series_info");
    (await openSeries(2)).unmount();
    vi.setSystemTime(Date.now() + 14 * 60_000);
    const second = await openSeries(2);
    expect(second.result.current.data?.seasons.length).toBeGreaterThan(0);
    expect(asked("get_series_info") - start).toBe(1);
    second.unmount();
    vi.setSystemTime(Date.now() + 2 * 60_000);
    (await openSeries(2)).unmount();
    expect(asked("get_series_info") - start).toBe(2);
    await fetchSeriesInfo(subA, 2);
    expect(asked("get_series_info") - start).toBe(2);
  });

  it("keeps 40 per subscription, the oldest going first; a stored one moves to newest", () => {
    for (let id = 1; id <= 40; id++) storeSeriesInfo(subA, id, info());
    storeSeriesInfo(subA, 1, info());
    storeSeriesInfo(subA, 41, info());
    expect(cachedSeriesInfo(subA, 1)).toBeDefined();
    expect(cachedSeriesInfo(subA, 2)).toBeUndefined();
    expect(cachedSeriesInfo(subA, 41)).toBeDefined();
    expect(cachedSeriesInfo(subB, 41)).toBeUndefined();
    expect(cachedSeriesInfo(subA, 41, Date.now() + 1)).toBeUndefined();
  });

  it("ignores a late answer after a subscription switch and loads the new one's", async () => {
    provider.setFaults({ delay: 400, actions: ["get_series_info"] });
    const hook = renderHook(() => useSeriesInfo(3));
    await vi.waitFor(() => expect(asked("get_series_info")).toBeGreaterThan(0), WAIT);
    act(() => appStore.getState().setActiveProfile(SUB_B));
    expect(hook.result.current).toMatchObject({ loading: true, data: undefined });
    await waitFor(() => expect(hook.result.current.loading).toBe(false), WAIT);
    expect(hook.result.current.data?.seasons.length).toBeGreaterThan(0);
    expect(cachedSeriesInfo(subB, 3)).toBe(hook.result.current.data);
    await new Promise((r) => setTimeout(r, 500));
    expect(cachedSeriesInfo(subA, 3)).toBeUndefined();
  });

  it("shows the error text of the interface language and retries on reload", async () => {
    act(() => appStore.getState().setLocale("en"));
    provider.setFaults({ status: 500, actions: ["get_series_info"] });
    const hook = await openSeries(4);
    expect(hook.result.current).toMatchObject({
      data: undefined,
      error: "Unable to load episodes. Try again or check your connection.",
    });
    provider.setFaults(null);
    act(() => hook.result.current.reload());
    expect(hook.result.current.loading).toBe(true);
    await waitFor(() => expect(hook.result.current.loading).toBe(false), WAIT);
    expect(hook.result.current.error).toBeUndefined();
    expect(hook.result.current.data?.seasons.length).toBeGreaterThan(0);
  });

  it("an M3U list gives no seasons and no error, and asks nothing", async () => {
    act(() => appStore.getState().importPlaylist([], []));
    const start = asked("get_series_info");
    const hook = await openSeries(5);
    expect(hook.result.current).toMatchObject({ data: { seasons: [] }, error: undefined });
    expect(asked("get_series_info")).toBe(start);
  });
});

describe("film info", () => {
  it("answers nothing for a negative id and caches what it got", async () => {
    const start = asked("get_vod_info");
    const none = renderHook(() => useVodInfo(-1));
    expect(none.result.current).toBeUndefined();
    const id = MOVIE_ID_BASE + 2;
    const hook = renderHook(() => useVodInfo(id));
    await waitFor(() => expect(hook.result.current).toBeDefined(), WAIT);
    hook.unmount();
    const again = renderHook(() => useVodInfo(id));
    expect(again.result.current).toBe(cachedVodInfo(subA, id));
    expect(asked("get_vod_info") - start).toBe(1);
    expect(rememberedBackdrop(subA, "movie", [id])).toMatch(/^http:\/\/127\.0\.0\.1:/);
  });

  it("asks a film's backdrop once, again only after a failure", async () => {
    const id = MOVIE_ID_BASE + 4;
    const start = asked("get_vod_info");
    provider.setFaults({ status: 500, actions: ["get_vod_info"] });
    expect(await vodBackdrop(subA, id)).toBeUndefined();
    provider.setFaults(null);
    const [first, second] = await Promise.all([vodBackdrop(subA, id), vodBackdrop(subA, id)]);
    expect(first).toMatch(/\/images\/backdrop\//);
    expect(second).toBe(first);
    expect(await vodBackdrop(subA, id)).toBe(first);
    expect(asked("get_vod_info") - start).toBe(2);

    provider.setAnswer("get_vod_info", { info: { backdrop_path: ["ftp://x/y.jpg"] } });
    expect(await vodBackdrop(subA, MOVIE_ID_BASE + 5)).toBeUndefined();
    expect(await vodBackdrop(subA, MOVIE_ID_BASE + 5)).toBeUndefined();
    expect(asked("get_vod_info") - start).toBe(3);
  });
});

describe("artMemo", () => {
  const long = "x".repeat(3000);
  it.each([
    ["another scheme and an empty cast", "ftp://h/b.jpg", "  ", undefined],
    [
      "HTTPS in capitals and a trimmed cast",
      "HTTPS://h/b.jpg",
      " Ana ",
      { backdrop: "HTTPS://h/b.jpg", cast: "Ana" },
    ],
    ["a cast of 3000 characters", undefined, long, { cast: long.slice(0, 2000) }],
    ["no info", undefined, undefined, undefined],
  ])("%s", (_name, backdrop, cast, expected) => {
    rememberArt(subA, "series", 7, { backdrop, cast });
    expect(artMemo.get(subA.id)?.get("series:7")).toEqual(expected);
  });

  it("updates a key in place and drops the oldest for the 501st", () => {
    for (let id = 0; id < ART_MEMO_MAX; id++) rememberArt(subA, "movie", id, { cast: `C${id}` });
    rememberArt(subA, "movie", 0, { backdrop: "http://h/0.jpg" });
    expect(artMemo.get(subA.id)?.get("movie:0")).toEqual({
      cast: "C0",
      backdrop: "http://h/0.jpg",
    });
    rememberArt(subA, "series", 1, { cast: "New" });
    const memo = artMemo.get(subA.id)!;
    expect(memo.size).toBe(ART_MEMO_MAX);
    expect(memo.has("movie:0")).toBe(false);
    expect(rememberedCasts(subA).at(-1)).toEqual({ kind: "series", id: 1, cast: "New" });
    expect(rememberedCasts(subB)).toEqual([]);
  });

  it("finds the first remembered backdrop in the ids' order", () => {
    rememberArt(subA, "movie", 2, { backdrop: "http://h/2.jpg" });
    rememberArt(subA, "movie", 3, { backdrop: "http://h/3.jpg" });
    expect(rememberedBackdrop(subA, "movie", [1, 3, 2])).toBe("http://h/3.jpg");
    expect(rememberedBackdrop(subA, "series", [2])).toBeUndefined();
  });
});

describe("useCataloguesReady", () => {
  it.each([
    ["nothing loading", false, true],
    ["an empty list while it loads", true, false],
  ])("%s", async (_name, loading, expected) => {
    catalogLoadStore.setState({ series: { ...catalogLoadStore.getState().series, loading } });
    const hook = renderHook(() => useCataloguesReady(["movies", "series"]));
    expect(hook.result.current).toBe(false);
    await act(async () => {
      await new Promise((r) => setTimeout(r, 50));
    });
    expect(hook.result.current).toBe(expected);
    catalogLoadStore.setState({
      series: { ...catalogLoadStore.getState().series, loading: false },
    });
  });

  it("stays false while disabled", async () => {
    const hook = renderHook(() => useCataloguesReady(["movies"], false));
    await act(async () => {
      await new Promise((r) => setTimeout(r, 50));
    });
    expect(hook.result.current).toBe(false);
  });
});
