import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { Programme } from "../../catalog/types";
import { MAIN_TEXTS_EN } from "../../i18n/main";

const archive = vi.hoisted(() => ({
  listing: [] as Programme[] | Error,
  cached: undefined as Programme[] | undefined,
}));
vi.mock("../../catalog/guide/archiveCache", () => ({
  loadArchive: vi.fn(() =>
    archive.listing instanceof Error
      ? Promise.reject(archive.listing)
      : Promise.resolve(archive.listing),
  ),
  cachedArchive: vi.fn(() => archive.cached),
}));
const player = vi.hoisted(() => ({
  startCatchUp: vi.fn((..._: unknown[]) => true),
  returnToLive: vi.fn((..._: unknown[]) => true),
}));
vi.mock("../../player/catchUp", () => player);

import {
  continueReplay,
  isReplayable,
  mergeProgrammes,
  nextReplayableProgramme,
  playFromTime,
  playPreviousProgramme,
  programmeAfter,
  programmeAt,
  programmeBefore,
} from "./";

const T = 1_700_000_400; // a whole hour
const NOW = T + 10 * 3600;

function p(start: number, stop: number, extra: Partial<Programme> = {}): Programme {
  return {
    id: String(start),
    title: `P${start}`,
    description: "",
    start_timestamp: start,
    stop_timestamp: stop,
    ...extra,
  };
}

const A = p(T, T + 3600); // 10:00–11:00
const B = p(T + 3660, T + 7200); // 11:01–12:00

beforeEach(() => {
  resetAppStore();
  vi.useFakeTimers({ now: NOW * 1000 });
  archive.listing = [];
  archive.cached = undefined;
  player.startCatchUp.mockClear();
  player.returnToLive.mockClear();
  appStore.setState({ locale: "en" });
});
afterEach(() => vi.useRealTimers());

function playing(replay?: Record<string, unknown>, sessionId = "s1") {
  appStore.setState((s) => ({
    player: { ...s.player, url: "u", channelId: 12, sessionId, replay: replay as never },
  }));
}

describe("programmes around a moment", () => {
  it("steps across a one-minute gap both ways", () => {
    expect(programmeBefore([A, B], B.start_timestamp)).toBe(A);
    expect(programmeAfter([A, B], A.stop_timestamp)).toBe(B);
  });

  it.each([
    ["overlapping", [p(T, T + 3600), p(T + 1800, T + 5400)]],
    ["gapped by hours", [p(T, T + 600), p(T + 7200, T + 7800)]],
    ["one second long", [p(T, T + 1), p(T + 1, T + 2), p(T + 2, T + 3)]],
  ])("never returns the programme itself when %s", (_, list) => {
    for (const q of list) {
      expect(programmeBefore(list, q.start_timestamp)).not.toBe(q);
      expect(programmeAfter(list, q.stop_timestamp)).not.toBe(q);
    }
  });

  it("finds the programme at a moment, stop excluded", () => {
    expect(programmeAt([A, B], A.stop_timestamp - 1)).toBe(A);
    expect(programmeAt([A, B], A.stop_timestamp)).toBeUndefined();
  });

  it("merges the guide into the listing without doubling a start", () => {
    const guideA = p(T, T + 3600, { title: "guide" });
    const guideC = p(T - 3600, T);
    const merged = mergeProgrammes([A, B], [guideC, guideA]);
    expect(merged.map((m) => m.title)).toEqual([guideC.title, A.title, B.title]);
  });

  it.each([
    [59, undefined, false],
    [61, undefined, true],
    [61, false, false],
    [61, true, true],
  ])("started %is ago with has_archive %s: replayable %s", (age, flag, expected) => {
    const q = p(NOW - age, NOW + 100, flag === undefined ? {} : { has_archive: flag });
    expect(isReplayable(q, NOW)).toBe(expected);
  });
});

describe("playFromTime", () => {
  it("plays from the minute before a moment no programme covers, for 3 hours", async () => {
    playing();
    const t = NOW - 4000 + 25;
    await expect(playFromTime(t)).resolves.toBe(true);
    const [programme, channel, offset, options] = player.startCatchUp.mock.calls[0];
    expect(programme).toMatchObject({
      title: "",
      start_timestamp: Math.floor(t / 60) * 60,
      stop_timestamp: t + 10800,
    });
    expect([channel, offset, options]).toEqual([
      12,
      t - Math.floor(t / 60) * 60,
      { delayed: true },
    ]);
  });

  it("uses the programme covering the moment, and needs a channel", async () => {
    archive.listing = [A, B];
    await expect(playFromTime(T + 100)).resolves.toBe(false);
    playing();
    await playFromTime(T + 100);
    expect(player.startCatchUp).toHaveBeenCalledWith(A, 12, 100, { delayed: true });
  });
});

describe("previous and next programme", () => {
  it("goes to the programme before the replay playing", async () => {
    archive.listing = [A, B];
    playing({ title: "B", start: B.start_timestamp, stop: B.stop_timestamp, offset: 0 });
    await expect(playPreviousProgramme()).resolves.toBe(true);
    expect(player.startCatchUp).toHaveBeenCalledWith(A, 12, 0);
  });

  it("says so when the previous one cannot be replayed, or the listing failed", async () => {
    archive.listing = new Error("down");
    playing({ title: "B", start: B.start_timestamp, stop: B.stop_timestamp, offset: 0 });
    await expect(playPreviousProgramme()).resolves.toBe(false);
    expect(appStore.getState().player.notice).toBe(MAIN_TEXTS_EN.noPreviousProgramme);
  });

  it("does nothing once another playback started meanwhile", async () => {
    archive.listing = [A, B];
    playing({ title: "B", start: B.start_timestamp, stop: B.stop_timestamp, offset: 0 });
    const answer = playPreviousProgramme();
    playing(undefined, "s2");
    await expect(answer).resolves.toBe(false);
    expect(player.startCatchUp).not.toHaveBeenCalled();
  });

  it("the next one comes from the cached programmes after the replay's stop", () => {
    archive.cached = [A, B];
    playing({ title: "A", start: A.start_timestamp, stop: A.stop_timestamp, offset: 0 });
    expect(nextReplayableProgramme()).toBe(B);
    expect(nextReplayableProgramme([A])).toBeUndefined();
  });
});

describe("continueReplay", () => {
  const running = p(NOW - 600, NOW + 3000);
  const film = p(T, T + 5400); // 90 minutes

  it("needs a replay", () => {
    playing();
    expect(continueReplay(100, 100)).toBe(false);
  });

  it("a time-shifted stream that stops at once is not there yet", () => {
    playing({
      title: "R",
      start: running.start_timestamp,
      stop: running.stop_timestamp,
      offset: 0,
      delayed: true,
    });
    expect(continueReplay(3, 3)).toBe(true);
    expect(appStore.getState().player.error).toBe(MAIN_TEXTS_EN.delayedNotYet);
    expect(player.startCatchUp).not.toHaveBeenCalled();
  });

  it("restarts where a long-played stream broke, keeping the time-shift mark", () => {
    playing({
      title: "F",
      start: film.start_timestamp,
      stop: film.stop_timestamp,
      offset: 0,
      delayed: true,
    });
    expect(continueReplay(2400, 35)).toBe(true);
    expect(player.startCatchUp).toHaveBeenCalledWith(
      { title: "F", start_timestamp: film.start_timestamp, stop_timestamp: film.stop_timestamp },
      12,
      2400,
      { delayed: true, continued: true },
    );
  });

  it.each([
    ["a second short break", 2410, 10, true],
    ["the end of the programme", 5360, 600, false],
  ])("after %s goes to the next programme", async (_, reached, played, continued) => {
    const next = p(film.stop_timestamp, film.stop_timestamp + 1800);
    archive.listing = [film, next];
    playing({
      title: "F",
      start: film.start_timestamp,
      stop: film.stop_timestamp,
      offset: 0,
      continued,
    });
    expect(continueReplay(reached, played)).toBe(true);
    await vi.runAllTimersAsync();
    expect(player.startCatchUp).toHaveBeenCalledWith(next, 12, 0);
    expect(player.returnToLive).not.toHaveBeenCalled();
  });

  it("returns to live without a replayable next programme", async () => {
    archive.listing = [film, p(film.stop_timestamp, NOW + 10, { has_archive: false })];
    playing({ title: "F", start: film.start_timestamp, stop: film.stop_timestamp, offset: 0 });
    expect(continueReplay(5390, 600)).toBe(true);
    await vi.runAllTimersAsync();
    expect(player.returnToLive).toHaveBeenCalledWith(MAIN_TEXTS_EN.archiveEnd);
  });

  it("a next programme still running plays time-shifted", async () => {
    const next = p(film.stop_timestamp, NOW + 600);
    archive.listing = [film, next];
    playing({ title: "F", start: film.start_timestamp, stop: film.stop_timestamp, offset: 0 });
    continueReplay(5390, 600);
    await vi.runAllTimersAsync();
    expect(player.startCatchUp).toHaveBeenCalledWith(next, 12, 0, { delayed: true });
  });

  it("does nothing when another playback started meanwhile", async () => {
    archive.listing = [film, p(film.stop_timestamp, film.stop_timestamp + 1800)];
    playing({ title: "F", start: film.start_timestamp, stop: film.stop_timestamp, offset: 0 });
    expect(continueReplay(5390, 600)).toBe(true);
    playing(undefined, "s2");
    await vi.runAllTimersAsync();
    expect(player.startCatchUp).not.toHaveBeenCalled();
    expect(player.returnToLive).not.toHaveBeenCalled();
  });
});
