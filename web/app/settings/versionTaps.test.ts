import { describe, expect, it } from "vitest";
import { recordVersionTap, VERSION_TAP_WINDOW_MS } from "./versionTaps";

function tapAll(times: number[]): boolean[] {
  let kept: number[] = [];
  return times.map((at) => {
    const next = recordVersionTap(kept, at);
    kept = next.times;
    return next.open;
  });
}

describe("recordVersionTap", () => {
  it("opens on the seventh tap within the window and starts over", () => {
    const opened = tapAll([0, 100, 200, 300, 400, 500, 600, 700]);
    expect(opened).toEqual([false, false, false, false, false, false, true, false]);
  });

  it("forgets taps older than the window", () => {
    const pause = VERSION_TAP_WINDOW_MS + 1;
    expect(tapAll([0, 100, 200, 300, 400, 500, 500 + pause]).at(-1)).toBe(false);
  });

  it("counts seven taps spread just inside the window", () => {
    const step = Math.floor((VERSION_TAP_WINDOW_MS - 1) / 6);
    expect(tapAll([0, 1, 2, 3, 4, 5, 6].map((i) => i * step)).at(-1)).toBe(true);
  });
});
