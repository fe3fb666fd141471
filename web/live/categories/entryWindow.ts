// Which of the provider's categories the panel mounts when there are many: the ones in and
// near the scrolled view, the first two (they give the entries' geometry) and the selected one
// with its neighbours, so a step of the focus always finds the next entry mounted.

/** Below this many categories every entry is mounted. */
export const WINDOW_FROM = 60;
/** Entries mounted on each side of the selected one. */
export const AROUND_SELECTED = 12;
/** The scroll position is followed in steps of this many pixels. */
export const SCROLL_QUANTUM = 256;

/** Where the first provider entry sits in the panel's scrolled content, and the distance between two. */
export interface EntryGeometry {
  top: number;
  pitch: number;
}

/** Until measured: near enough that the first screen is mounted. */
export const ESTIMATED_GEOMETRY: EntryGeometry = { top: 0, pitch: 40 };

export type EntryRange = readonly [start: number, end: number];

export function quantisedScroll(top: number): number {
  return Math.max(0, Math.floor(top / SCROLL_QUANTUM) * SCROLL_QUANTUM);
}

/** Sorted, disjoint, half-open ranges of the entries to mount. */
export function mountedRanges(
  count: number,
  scrolled: number,
  viewport: number,
  geometry: EntryGeometry,
  selected: number,
): EntryRange[] {
  if (count <= 0) return [];
  const pitch = Math.max(1, geometry.pitch);
  const from = scrolled - SCROLL_QUANTUM - geometry.top;
  const to = scrolled + viewport + 2 * SCROLL_QUANTUM - geometry.top;
  const ranges: [number, number][] = [[0, 2]];
  ranges.push([Math.floor(from / pitch), Math.ceil(to / pitch)]);
  if (selected >= 0) ranges.push([selected - AROUND_SELECTED, selected + AROUND_SELECTED + 1]);
  const clamped = ranges
    .map(([start, end]): [number, number] => [Math.max(0, start), Math.min(count, end)])
    .filter(([start, end]) => start < end)
    .sort((a, b) => a[0] - b[0]);
  const merged: [number, number][] = [];
  for (const range of clamped) {
    const last = merged[merged.length - 1];
    if (last && range[0] <= last[1]) last[1] = Math.max(last[1], range[1]);
    else merged.push(range);
  }
  return merged;
}
