import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { series, subscription } from "../../catalog/testing/records";
import { catalogLoadStore, idleLoadState } from "../../catalog/pipeline/catalogLoadStore";
import type { SeriesInfo, Subscription } from "../../catalog/types";
import type { SeriesSeenEntry } from "../../catalog/records/seriesSeenTypes";
import {
  forgetNewEpisodeChecks,
  noteSeriesOpened,
  startNewEpisodeChecker,
  type SeriesInfoFetcher,
} from "./newEpisodeChecker";

const NOW = 1_800_000_000_000;
const state = () => appStore.getState();
const seen = (): Readonly<Record<string, SeriesSeenEntry>> => state().seriesSeen;

/** A season 1 of `count` episodes. */
const infoWith = (count: number): SeriesInfo => ({
  metadata: {},
  seasons: [
    {
      number: 1,
      episodes: Array.from({ length: count }, (_, i) => ({
        id: i + 1,
        season: 1,
        number: i + 1,
        title: "",
        extension: "mp4",
      })),
    },
  ],
});

const stored: SeriesSeenEntry = { modified: 1000, seasons: 1, episodes: 2, at: 10 };

/** `count` followed series modified at 2000, each seen at 1000 unless `seenAs` says otherwise. */
function follow(count: number, seenAs: SeriesSeenEntry | null = stored) {
  const ids = Array.from({ length: count }, (_, i) => i + 1);
  const entries: Record<string, SeriesSeenEntry> = {};
  if (seenAs) for (const id of ids) entries[`s1:${id}`] = seenAs;
  appStore.setState({
    source: "xtream",
    profiles: [subscription("s1")],
    activeProfileId: "s1",
    series: ids.map((id) => series(id, "20", { last_modified: "2000" })),
    seriesHistory: ids,
    seriesSeen: entries,
  });
  loaded(1);
}

const loaded = (at: number | undefined) =>
  catalogLoadStore.setState({ series: { ...idleLoadState, loadedAt: at } });

/** A fetcher answering after `delay` ms with `answer(id)`, recording each start. */
function scripted(answer: (id: number) => SeriesInfo | Error, delay = 0) {
  const starts: { id: number; at: number }[] = [];
  let active = 0;
  let most = 0;
  const fetcher: SeriesInfoFetcher = (_: Subscription, id) => {
    starts.push({ id, at: Date.now() });
    most = Math.max(most, ++active);
    return new Promise((resolve, reject) => {
      const done = () => {
        active--;
        const result = answer(id);
        if (result instanceof Error) reject(result);
        else resolve(result);
      };
      setTimeout(done, delay);
    });
  };
  return { fetcher, starts, most: () => most };
}

let stop: (() => void) | undefined;
const run = (fetcher: SeriesInfoFetcher) => {
  stop = startNewEpisodeChecker(fetcher);
};
const tick = (ms = 0) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  resetAppStore();
  catalogLoadStore.setState({ live: idleLoadState, movies: idleLoadState, series: idleLoadState });
  forgetNewEpisodeChecks();
});
afterEach(() => {
  stop?.();
  stop = undefined;
  vi.useRealTimers();
});

describe("startNewEpisodeChecker", () => {
  it("writes a baseline on first sight and fetches nothing", async () => {
    follow(2, null);
    const provider = scripted(() => infoWith(3));
    run(provider.fetcher);
    await tick(5000);
    expect(seen()["s1:1"]).toEqual({ modified: 2000, at: 2_000_000, baseline: true });
    expect(provider.starts).toEqual([]);
    expect(state().seriesNews).toEqual({});
  });

  it("writes nothing and fetches nothing until the series catalogue is loaded", async () => {
    follow(1, null);
    loaded(undefined);
    const provider = scripted(() => infoWith(3));
    run(provider.fetcher);
    await tick(2000);
    expect(seen()).toEqual({});
    loaded(5);
    await tick(0);
    expect(seen()["s1:1"]?.baseline).toBe(true);
  });

  it("turns a grown series into news, and rewrites at once when nothing is new", async () => {
    follow(2);
    const provider = scripted((id) => infoWith(id === 1 ? 3 : 2));
    run(provider.fetcher);
    await tick(5000);
    expect(state().seriesNews).toEqual({ 1: "episode" });
    expect(seen()["s1:1"]).toBe(stored);
    expect(seen()["s1:2"]).toMatchObject({ modified: 2000, seasons: 1, episodes: 2 });
    await tick(60_000);
    expect(provider.starts.map((s) => s.id)).toEqual([1, 2]);
  });

  it("fetches 30 grown series per load, 3 at most at once and 800 ms apart", async () => {
    follow(40);
    const provider = scripted(() => infoWith(3), 3000);
    run(provider.fetcher);
    await tick(120_000);
    expect(provider.starts).toHaveLength(30);
    expect(provider.most()).toBe(3);
    const gaps = provider.starts.slice(1).map((s, i) => s.at - provider.starts[i].at);
    expect(Math.min(...gaps)).toBeGreaterThanOrEqual(800);
    expect(Object.keys(state().seriesNews)).toHaveLength(30);

    loaded(2);
    await tick(120_000);
    expect(provider.starts).toHaveLength(40);
    expect(new Set(provider.starts.map((s) => s.id)).size).toBe(40);
  });

  it("starts nothing while the player has an address, and goes on after", async () => {
    follow(2);
    state().setPlayer({ url: "http://s1.test/movie/1.mp4" });
    const provider = scripted(() => infoWith(3));
    run(provider.fetcher);
    await tick(30_000);
    expect(provider.starts).toEqual([]);
    state().setPlayer({ url: null });
    await tick(5000);
    expect(provider.starts.map((s) => s.id)).toEqual([1, 2]);
  });

  it("does not write an answer over an entry that changed meanwhile", async () => {
    follow(1);
    const provider = scripted(() => infoWith(2), 1000);
    run(provider.fetcher);
    await tick(10);
    const synced: SeriesSeenEntry = { modified: 1500, seasons: 1, episodes: 2, at: 500 };
    state().noteSeriesSeen({ "s1:1": synced });
    await tick(1000);
    expect(seen()["s1:1"]).toBe(synced);
  });

  it("waits ten minutes before fetching a failed series again", async () => {
    follow(1);
    let fail = true;
    const provider = scripted(() => (fail ? new Error("503") : infoWith(3)));
    run(provider.fetcher);
    await tick(1000);
    expect(provider.starts).toHaveLength(1);
    fail = false;
    loaded(2);
    await tick(599_000 - 1000);
    expect(provider.starts).toHaveLength(1);
    await tick(2000);
    loaded(3);
    await tick(1000);
    expect(provider.starts).toHaveLength(2);
    expect(state().seriesNews).toEqual({ 1: "episode" });
  });

  it("stops: the running fetch is aborted and its answer ignored", async () => {
    follow(1);
    const signals: AbortSignal[] = [];
    run((_, __, signal) => {
      signals.push(signal);
      return new Promise<SeriesInfo>((resolve) => setTimeout(() => resolve(infoWith(2)), 1000));
    });
    await tick(10);
    stop?.();
    await tick(2000);
    expect(signals[0].aborted).toBe(true);
    expect(seen()["s1:1"]).toBe(stored);
  });

  it("does nothing without an active Xtream Codes subscription", async () => {
    follow(2, null);
    appStore.setState({ source: "m3u", activeProfileId: null });
    run(scripted(() => infoWith(3)).fetcher);
    await tick(1000);
    expect(seen()).toEqual({});
  });
});

describe("noteSeriesOpened", () => {
  beforeEach(() => follow(2));

  it("removes the news at once and marks the series seen with the info's counts", () => {
    state().setSeriesNews({ 1: "episode", 2: "season" });
    noteSeriesOpened(state().series[0], infoWith(3));
    expect(state().seriesNews).toEqual({ 2: "season" });
    expect(seen()["s1:1"]).toEqual({ modified: 2000, seasons: 1, episodes: 3, at: NOW });
  });

  it("rewrites a baseline but leaves an entry that already says the same", () => {
    const same: SeriesSeenEntry = { modified: 2000, seasons: 1, episodes: 3, at: 20 };
    state().noteSeriesSeen({ "s1:1": same, "s1:2": { modified: 2000, at: 20, baseline: true } });
    noteSeriesOpened(state().series[0], infoWith(3));
    noteSeriesOpened(state().series[1]);
    expect(seen()["s1:1"]).toBe(same);
    expect(seen()["s1:2"]).toEqual({ modified: 2000, at: NOW });
  });
});
