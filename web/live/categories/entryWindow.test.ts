import { describe, expect, it } from "vitest";
import { AROUND_SELECTED, mountedRanges, quantisedScroll, SCROLL_QUANTUM } from "./entryWindow";

const geometry = { top: 300, pitch: 50 };
const rows = (ranges: readonly (readonly [number, number])[]) =>
  ranges.flatMap(([start, end]) => Array.from({ length: end - start }, (_, i) => start + i));

describe("mountedRanges", () => {
  it("mounts the first entries, the scrolled view and the selected entry's neighbours", () => {
    const ranges = mountedRanges(1000, quantisedScroll(10_000), 1000, geometry, 900);
    const mounted = new Set(rows(ranges));
    for (const row of [0, 1]) expect(mounted.has(row)).toBe(true);
    // Every entry the view shows, at any scroll position within the quantum.
    for (let top = 10_000; top < 10_000 + SCROLL_QUANTUM; top += 7)
      for (let y = top; y < top + 1000; y += 10)
        expect(mounted.has(Math.floor((y - geometry.top) / geometry.pitch))).toBe(true);
    for (let row = 900 - AROUND_SELECTED; row <= 900 + AROUND_SELECTED; row++)
      expect(mounted.has(row)).toBe(true);
    expect(mounted.size).toBeLessThan(120);
  });

  it("gives sorted, disjoint ranges inside the list", () => {
    for (const [scrolled, selected] of [
      [0, 5],
      [0, -1],
      [SCROLL_QUANTUM * 8, 3],
      [SCROLL_QUANTUM * 400, 999],
    ]) {
      const ranges = mountedRanges(1000, scrolled, 800, geometry, selected);
      for (let i = 0; i < ranges.length; i++) {
        const [start, end] = ranges[i];
        expect(start).toBeGreaterThanOrEqual(0);
        expect(end).toBeLessThanOrEqual(1000);
        expect(start).toBeLessThan(end);
        if (i > 0) expect(start).toBeGreaterThan(ranges[i - 1][1]);
      }
    }
    expect(mountedRanges(0, 0, 800, geometry, -1)).toEqual([]);
    expect(mountedRanges(1, 0, 800, geometry, 0)).toEqual([[0, 1]]);
  });
});
