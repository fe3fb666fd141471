// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../household/state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { continueWatching, HOUR_MS, startStillWatching, stillWatchingStore } from "./stillWatching";

const MIN = 60_000;
let stop: () => void;

beforeEach(() => {
  vi.useFakeTimers();
  resetAppStore();
  appStore.getState().setStillWatchingHours(2);
  stop = startStillWatching();
  appStore
    .getState()
    .setPlayer({ url: "http://127.0.0.1/a.m3u8", mode: "integrated", sessionId: "s1" });
});
afterEach(() => {
  stop();
  vi.useRealTimers();
});

const asking = () => stillWatchingStore.getState().asking !== null;
const playing = () => appStore.getState().player.url !== null;
const key = () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "a" }));

describe("the still-watching check", () => {
  it("asks after 2 h without input and stops 60 s later without an answer", () => {
    vi.advanceTimersByTime(2 * HOUR_MS - 1);
    expect(asking()).toBe(false);
    vi.advanceTimersByTime(1);
    expect(asking()).toBe(true);
    key();
    vi.advanceTimersByTime(MIN - 1);
    expect(playing()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(playing()).toBe(false);
    expect(asking()).toBe(false);
  });

  it("continue withdraws the question and the next one comes 2 h later", () => {
    vi.advanceTimersByTime(2 * HOUR_MS);
    continueWatching();
    expect(asking()).toBe(false);
    vi.advanceTimersByTime(2 * HOUR_MS - 1);
    expect(asking()).toBe(false);
    expect(playing()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(asking()).toBe(true);
  });

  it.each([
    ["a key", () => key(), true],
    ["a pointer press", () => window.dispatchEvent(new Event("pointerdown")), true],
    ["minimising", () => appStore.getState().setPlayer({ minimized: true }), true],
    [
      "a zap to another channel",
      () => appStore.getState().setPlayer({ url: "http://127.0.0.1/b.m3u8", sessionId: "s2" }),
      false,
    ],
  ])("%s after 1 h moves the question: %s", (_, act, moves) => {
    vi.advanceTimersByTime(HOUR_MS);
    act();
    vi.advanceTimersByTime(HOUR_MS);
    expect(asking()).toBe(!moves);
    vi.advanceTimersByTime(HOUR_MS);
    expect(asking() || !playing()).toBe(true);
  });

  it("an error withdraws the question; setting 0 while asking does not", () => {
    vi.advanceTimersByTime(2 * HOUR_MS);
    appStore.getState().setStillWatchingHours(0);
    expect(asking()).toBe(true);
    appStore.getState().setPlayerError("Broken");
    expect(asking()).toBe(false);
    vi.advanceTimersByTime(10 * HOUR_MS);
    expect(playing()).toBe(true);
  });

  it("with 0 set it never asks, and mpv playback is never watched", () => {
    appStore.getState().setStillWatchingHours(0);
    vi.advanceTimersByTime(10 * HOUR_MS);
    expect(asking()).toBe(false);
    appStore.getState().setStillWatchingHours(2);
    appStore.getState().setPlayer({ mode: "external" });
    vi.advanceTimersByTime(10 * HOUR_MS);
    expect(asking()).toBe(false);
  });
});
