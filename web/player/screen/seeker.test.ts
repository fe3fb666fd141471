import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Seeker, type SeekHost } from "./seeker";

function host(init: { duration?: number; position?: number; offset?: number } = {}) {
  const state = { duration: 3600, position: 0, offset: 0, ...init };
  const calls = { seekTo: [] as number[], restart: [] as number[] };
  const h: SeekHost = {
    duration: () => state.duration,
    position: () => state.position,
    offset: () => state.offset,
    restartReplayAt: (t) => calls.restart.push(t),
    seekTo: (t) => calls.seekTo.push(t),
    changed: () => {},
  };
  return { state, calls, seeker: new Seeker(h) };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_000_000);
});
afterEach(() => vi.useRealTimers());

/** A press and its auto-repeats at 30 a second, then the release. */
function hold(seeker: Seeker, direction: 1 | -1, events: number): number[] {
  const targets: number[] = [];
  for (let i = 0; i < events; i++) {
    seeker.press(direction, i > 0);
    targets.push(seeker.pending!);
    vi.advanceTimersByTime(33);
  }
  seeker.commit();
  return targets;
}

describe("Seeker", () => {
  it("speeds up over a hold and applies the target once, on release", () => {
    const { seeker, calls } = host({ duration: 7200 });
    const targets = hold(seeker, 1, 30);
    const steps = targets.map((t, i) => t - (i === 0 ? 0 : targets[i - 1]));
    expect(steps).toEqual([...Array(9).fill(10), ...Array(12).fill(30), ...Array(9).fill(60)]);
    expect(calls.seekTo).toEqual([]);
    vi.advanceTimersByTime(0);
    expect(calls.seekTo).toEqual([90 + 360 + 540]);
    vi.advanceTimersByTime(10_000);
    expect(calls.seekTo).toHaveLength(1);
  });

  it.each([
    ["forward stops before the end", { duration: 100, position: 80 }, 1, 95],
    ["back stops at the address start", { position: 20 }, -1, 0],
    ["back in a replay may reach the programme start", { position: 20, offset: 120 }, -1, -120],
  ] as const)("%s", (_, init, direction, limit) => {
    const { seeker } = host(init);
    hold(seeker, direction, 30);
    expect(seeker.pending).toBe(limit);
  });

  it("does nothing without a duration", () => {
    for (const duration of [0, Number.NaN, Number.POSITIVE_INFINITY, -5]) {
      const { seeker } = host({ duration });
      seeker.press(1, false);
      expect(seeker.pending).toBeNull();
    }
  });

  it("applies after a pause in seeking, then keeps 2.5 s between two applied targets", () => {
    const { seeker, calls, state } = host({ position: 100 });
    seeker.press(1, false);
    vi.advanceTimersByTime(799);
    expect(calls.seekTo).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(calls.seekTo).toEqual([110]);
    state.position = 110;
    vi.advanceTimersByTime(200);
    seeker.press(1, false);
    seeker.commit();
    vi.advanceTimersByTime(2299);
    expect(calls.seekTo).toEqual([110]);
    vi.advanceTimersByTime(1);
    expect(calls.seekTo).toEqual([110, 120]);
  });

  it("a target before a replay's address start restarts the catch-up there", () => {
    const withOffset = host({ position: 0, offset: 120 });
    withOffset.seeker.by(-30);
    withOffset.seeker.commit();
    vi.advanceTimersByTime(0);
    expect(withOffset.calls).toEqual({ seekTo: [], restart: [90] });

    const noOffset = host({ position: 0, offset: 0 });
    noOffset.seeker.by(-30);
    noOffset.seeker.commit();
    vi.advanceTimersByTime(0);
    expect(noOffset.calls).toEqual({ seekTo: [0], restart: [] });
  });

  it("shows the held target for 4 s while the engine is still far from it", () => {
    const { seeker, state } = host({ position: 100 });
    seeker.by(300);
    expect(seeker.displayed()).toBe(400);
    seeker.commit();
    vi.advanceTimersByTime(0);
    expect(seeker.displayed()).toBe(400);
    state.position = 397;
    expect(seeker.displayed()).toBe(397);
    state.position = 101;
    vi.advanceTimersByTime(3999);
    expect(seeker.displayed()).toBe(400);
    vi.advanceTimersByTime(1);
    expect(seeker.displayed()).toBe(101);
  });
});
