// Work that waits for the loads: it starts once no kind is loading and a frame is drawn, and a
// load that never ends holds it back only so long.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { afterLoads, patchLoadState, resetLoadStates } from "./catalogLoadStore";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  // A frame every 16 ms.
  vi.stubGlobal("requestAnimationFrame", (draw: () => void) => setTimeout(draw, 16));
  resetLoadStates();
});
afterEach(() => {
  resetLoadStates();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** Whether the wait has ended after `ms` more. */
async function endedAfter(waiting: { ended: boolean }, ms: number) {
  await vi.advanceTimersByTimeAsync(ms);
  return waiting.ended;
}

function wait() {
  const waiting = { ended: false };
  void afterLoads().then(() => (waiting.ended = true));
  return waiting;
}

describe("waiting for the loads", () => {
  it("ends after the next frame when nothing loads, or the load that asks has ended", async () => {
    patchLoadState("movies", { loading: true });
    const waiting = wait();
    // The load that asks ends in the same task.
    patchLoadState("movies", { loading: false });
    expect(await endedAfter(waiting, 0)).toBe(false);
    expect(await endedAfter(waiting, 20)).toBe(true);
  });

  it("waits while another kind loads", async () => {
    patchLoadState("live", { loading: true });
    const waiting = wait();
    expect(await endedAfter(waiting, 5_000)).toBe(false);
    patchLoadState("series", { loading: true });
    patchLoadState("live", { loading: false });
    expect(await endedAfter(waiting, 1_000)).toBe(false);
    patchLoadState("series", { loading: false });
    expect(await endedAfter(waiting, 20)).toBe(true);
  });

  it("ends all the same when a load goes on and on, or no frame is drawn", async () => {
    patchLoadState("live", { loading: true });
    const waiting = wait();
    expect(await endedAfter(waiting, 9_000)).toBe(false);
    expect(await endedAfter(waiting, 1_100)).toBe(true);
    // A page not shown draws no frame.
    vi.stubGlobal("requestAnimationFrame", () => 0);
    patchLoadState("live", { loading: false });
    const unseen = wait();
    expect(await endedAfter(unseen, 400)).toBe(false);
    expect(await endedAfter(unseen, 200)).toBe(true);
  });
});
