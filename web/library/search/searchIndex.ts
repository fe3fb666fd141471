// One joined text per catalogue list: the folded hays of its entries, each ended by a line
// feed, with the offset of every hay. Built once per list object, never changed after.
import { parseTitle, titleSearchKey } from "../../catalog/titleTags";
import type { SteppedRun } from "../../catalog/slices";
import { foldKey, isSeparatorName } from "./fold";

export interface IndexKey {
  key: string;
  year?: number | string;
}

export interface SearchIndex<E = unknown> {
  entries: readonly E[];
  keys: readonly string[];
  hays: readonly string[];
  text: string;
  starts: Int32Array;
}

function hayOf(key: string, year: number | string | undefined): string {
  const y = year === undefined || year === "" ? "" : String(year);
  if (key && y) return `${key} ${y}`;
  return key || y;
}

/** Builds an index in steps, so that a large list can be done in slices. */
export function searchIndexBuild<E>(
  entries: readonly E[],
  keyOf: (entry: E) => IndexKey,
): SteppedRun<SearchIndex<E>> {
  const keys: string[] = new Array<string>(entries.length);
  const hays: string[] = new Array<string>(entries.length);
  const starts = new Int32Array(entries.length + 1);
  // Each step joins its own hays: joining them all at the end held the thread too long.
  const pieces: string[] = [];
  let next = 0;
  let offset = 0;
  let index: SearchIndex<E> | undefined;
  const step = (count: number): boolean => {
    const from = next;
    const end = Math.min(entries.length, next + count);
    for (; next < end; next++) {
      const { key, year } = keyOf(entries[next]);
      const folded = foldKey(key);
      const hay = hayOf(folded, year);
      keys[next] = folded;
      hays[next] = hay;
      starts[next] = offset;
      offset += hay.length + 1;
    }
    if (end > from) pieces.push(hays.slice(from, end).join("\n") + "\n");
    return next >= entries.length;
  };
  return {
    step,
    result() {
      if (index) return index;
      step(Infinity);
      starts[entries.length] = offset;
      index = { entries, keys, hays, text: pieces.join(""), starts };
      return index;
    },
  };
}

/** The entry whose hay holds the text position. */
export function entryAtPosition(index: Pick<SearchIndex, "starts" | "entries">, position: number) {
  const { starts } = index;
  let low = 0;
  let high = index.entries.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >>> 1;
    if (starts[mid] <= position) low = mid;
    else high = mid - 1;
  }
  return low;
}

/** The key and year of a provider name; nothing for a divider name. */
export function titleKeyOf(name: unknown, knownYear?: number): { key: string; year?: number } {
  if (isSeparatorName(name)) return { key: "" };
  const parsed = parseTitle(name, knownYear);
  const key = parsed.key || titleSearchKey(name);
  const year = knownYear ?? parsed.year;
  return year === undefined ? { key } : { key, year };
}
