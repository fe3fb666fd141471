// One row per work where the user browses, and the helpers that read a
// work's versions together (series summaries, film progress).

import type { MovieShape, SeriesShape } from "./catalogShapes";
import { runInSlices, type SliceOptions, type SteppedRun } from "./slices";
import type {
  MovieVersion,
  MovieVersionGroups,
  SeriesVersion,
  SeriesVersionGroups,
} from "./versionGroups";

export interface CollapsedRows<T> {
  items: T[];
  /** The item shown by a row that stands for several → the group's items found in the list. */
  members: ReadonlyMap<T, T[]>;
}

interface RowVersion {
  score: number;
  group: { key: string | null; versions: readonly unknown[] };
}

/** The fold as a walk of the list a number of items at a time. */
function collapseRun<T>(
  list: readonly T[],
  versionOf: (item: T) => RowVersion | undefined,
): SteppedRun<CollapsedRows<T>> {
  const items: T[] = [];
  const rowOf = new Map<object, { at: number; score: number; found: T[] }>();
  let at = 0;
  // Then each row of several versions names them, a number of rows a step.
  const members = new Map<T, T[]>();
  let rows: Iterator<{ at: number; found: T[] }> | null = null;
  const name = (count: number) => {
    rows ??= rowOf.values();
    for (let left = count; left > 0; left--) {
      const next = rows.next();
      if (next.done) return true;
      const row = next.value;
      if (row.found.length > 1) members.set(items[row.at], row.found);
    }
    return false;
  };
  const step = (count: number) => {
    if (at >= list.length) return name(count);
    const end = Math.min(list.length, at + count);
    for (; at < end; at++) {
      const item = list[at];
      const v = versionOf(item);
      if (!v || v.group.key === null || v.group.versions.length < 2) {
        items.push(item);
        continue;
      }
      const row = rowOf.get(v.group);
      if (!row) {
        rowOf.set(v.group, { at: items.length, score: v.score, found: [item] });
        items.push(item);
        continue;
      }
      row.found.push(item);
      if (v.score > row.score) {
        row.score = v.score;
        items[row.at] = item;
      }
    }
    return false;
  };
  return {
    step,
    result() {
      while (!step(Infinity));
      return { items, members };
    },
  };
}

const collapse = <T>(list: readonly T[], versionOf: (item: T) => RowVersion | undefined) =>
  collapseRun(list, versionOf).result();

const movieRows = new WeakMap<
  readonly unknown[],
  { groups: object; rows: CollapsedRows<unknown> }
>();
const seriesRows = new WeakMap<
  readonly unknown[],
  { groups: object; rows: CollapsedRows<unknown> }
>();

function cached<T>(
  cache: typeof movieRows,
  list: readonly T[],
  groups: object,
  compute: () => CollapsedRows<T>,
): CollapsedRows<T> {
  const hit = cache.get(list);
  if (hit && hit.groups === groups) return hit.rows as CollapsedRows<T>;
  const rows = compute();
  cache.set(list, { groups, rows: rows as CollapsedRows<unknown> });
  return rows;
}

/**
 * What folding needs of each item of a whole list, by position: its keyed group's index (−1
 * for none) and its version's score; and each keyed group's number of versions.
 */
export interface RowIndex {
  group: Int32Array;
  score: Float64Array;
  size: Int32Array;
}

const rowIndexes = new WeakMap<readonly unknown[], { groups: object; index: RowIndex }>();

/** Lets folding a reordering of exactly this list with these groups run over positions. */
export function installRowIndex(list: readonly unknown[], groups: object, index: RowIndex): void {
  if (index.group.length === list.length && index.score.length === list.length)
    rowIndexes.set(list, { groups, index });
}

/** `list` is `from` at these positions (none: `from` itself). */
export interface ListInOrder<T> {
  from: readonly T[];
  positions: Int32Array | null;
}

/** `collapse` of the list in order, reading typed arrays where it would look up every item. */
function collapseInOrder<T>({ from, positions }: ListInOrder<T>, index: RowIndex) {
  const { group, score, size } = index;
  const n = positions ? positions.length : from.length;
  const rowAt = new Int32Array(size.length).fill(-1);
  const best = new Float64Array(size.length);
  const found = new Int32Array(size.length);
  const items: T[] = [];
  for (let k = 0; k < n; k++) {
    const i = positions ? positions[k] : k;
    const g = group[i];
    if (g < 0 || size[g] < 2) {
      items.push(from[i]);
      continue;
    }
    found[g]++;
    const at = rowAt[g];
    if (at < 0) {
      rowAt[g] = items.length;
      best[g] = score[i];
      items.push(from[i]);
    } else if (score[i] > best[g]) {
      best[g] = score[i];
      items[at] = from[i];
    }
  }
  // Each row's items in list order, named once asked for: a screen reads them when a row
  // opens, and naming them all on every change of order is most of the fold's time.
  const nameOne = (item: T): T[] | undefined => {
    const at = items.indexOf(item);
    const g = at < 0 ? -1 : rowAt.indexOf(at);
    if (g < 0 || found[g] < 2) return undefined;
    const row: T[] = [];
    for (let k = 0; k < n; k++) {
      const i = positions ? positions[k] : k;
      if (group[i] === g) row.push(from[i]);
    }
    return row;
  };
  const nameAll = () => {
    const lists: (T[] | undefined)[] = new Array(size.length);
    const named = new Map<T, T[]>();
    for (let k = 0; k < n; k++) {
      const i = positions ? positions[k] : k;
      const g = group[i];
      if (g < 0 || found[g] < 2) continue;
      let row = lists[g];
      if (!row) {
        lists[g] = row = [];
        named.set(items[rowAt[g]], row);
      }
      row.push(from[i]);
    }
    return named;
  };
  return { items, members: new RowMembers(nameOne, nameAll) };
}

/**
 * The rows' members, one row named when a page opens it: naming every row of a full list is
 * a task of tens of milliseconds, which the first page opened would pay before it shows.
 */
class RowMembers<T> implements ReadonlyMap<T, T[]> {
  private all: Map<T, T[]> | undefined;
  private readonly one = new Map<T, T[] | undefined>();

  constructor(
    private readonly nameOne: (item: T) => T[] | undefined,
    private readonly nameAll: () => Map<T, T[]>,
  ) {}

  private named(): Map<T, T[]> {
    return (this.all ??= this.nameAll());
  }

  get(item: T): T[] | undefined {
    if (this.all) return this.all.get(item);
    if (!this.one.has(item)) this.one.set(item, this.nameOne(item));
    return this.one.get(item);
  }
  has(item: T): boolean {
    return this.get(item) !== undefined;
  }
  get size(): number {
    return this.named().size;
  }
  forEach(each: (value: T[], key: T, map: ReadonlyMap<T, T[]>) => void): void {
    this.named().forEach((value, key) => each(value, key, this));
  }
  entries() {
    return this.named().entries();
  }
  keys() {
    return this.named().keys();
  }
  values() {
    return this.named().values();
  }
  [Symbol.iterator]() {
    return this.entries();
  }
}

function indexFor(order: ListInOrder<unknown> | undefined, groups: object) {
  const hit = order && rowIndexes.get(order.from);
  return hit && hit.groups === groups ? hit.index : undefined;
}

/**
 * Films of a list folded into one row per work; other items stay rows of their own. With
 * `order`, where the list came from, which a row index of that list makes quicker to fold.
 */
export function collapseMovieVersions<T>(
  list: readonly T[],
  groups: MovieVersionGroups,
  order?: ListInOrder<T>,
): CollapsedRows<T> {
  return cached(movieRows, list, groups, () => {
    const index = indexFor(order, groups);
    if (index && order) return collapseInOrder(order, index);
    return collapse(list, movieVersionOf(groups));
  });
}

function isSeries(item: unknown): item is SeriesShape {
  return typeof item === "object" && item !== null && "series_id" in item;
}

export function collapseSeriesVersions<T>(
  list: readonly T[],
  groups: SeriesVersionGroups,
  order?: ListInOrder<T>,
): CollapsedRows<T> {
  return cached(seriesRows, list, groups, () => {
    const index = indexFor(order, groups);
    if (index && order) return collapseInOrder(order, index);
    return collapse(list, seriesVersionOf(groups));
  });
}

const movieVersionOf = (groups: MovieVersionGroups) => (item: unknown) =>
  groups.version.get(item as MovieShape);

const seriesVersionOf = (groups: SeriesVersionGroups) => (item: unknown) =>
  isSeries(item) ? groups.byId.get(item.series_id) : undefined;

/** A fold made in slices, into the cache the plain fold reads. */
async function cachedInSlices<T>(
  cache: typeof movieRows,
  list: readonly T[],
  groups: object,
  versionOf: (item: T) => RowVersion | undefined,
  options: SliceOptions | undefined,
): Promise<CollapsedRows<T>> {
  const hit = cache.get(list);
  if (hit && hit.groups === groups) return hit.rows as CollapsedRows<T>;
  const rows = await runInSlices(collapseRun(list, versionOf), options);
  cache.set(list, { groups, rows: rows as CollapsedRows<unknown> });
  return rows;
}

/** `collapseMovieVersions` of a long list in slices. */
export function collapseMovieVersionsInSlices<T>(
  list: readonly T[],
  groups: MovieVersionGroups,
  options?: SliceOptions,
): Promise<CollapsedRows<T>> {
  return cachedInSlices(movieRows, list, groups, movieVersionOf(groups), options);
}

/** `collapseSeriesVersions` of a long list in slices. */
export function collapseSeriesVersionsInSlices<T>(
  list: readonly T[],
  groups: SeriesVersionGroups,
  options?: SliceOptions,
): Promise<CollapsedRows<T>> {
  return cachedInSlices(seriesRows, list, groups, seriesVersionOf(groups), options);
}

/** The series' versions: its whole group when it has a key, else itself alone. */
export function seriesVersionsOf<S extends SeriesShape>(
  series: SeriesShape,
  groups: SeriesVersionGroups<S>,
): SeriesVersion<S>[] | undefined {
  const v = groups.byId.get(series.series_id);
  if (!v) return undefined;
  return v.group.key !== null ? v.group.versions : [v];
}

/** The list with only the first entry of each series group. */
export function firstPerSeriesGroup<T>(
  list: readonly T[],
  groups: SeriesVersionGroups | undefined,
  seriesOf: (entry: T) => SeriesShape | undefined,
): readonly T[] {
  if (!groups) return list;
  const seen = new Set<object>();
  return list.filter((entry) => {
    const series = seriesOf(entry);
    const v = series ? groups.byId.get(series.series_id) : undefined;
    if (!v || v.group.key === null || v.group.versions.length < 2) return true;
    if (seen.has(v.group)) return false;
    seen.add(v.group);
    return true;
  });
}

interface StartedEpisode {
  id: number;
  entry: { at: number };
}

interface SeriesSummaryContext {
  started: ReadonlyMap<number, StartedEpisode>;
  news: ReadonlyMap<number, "episode" | "season">;
  watched?: (seriesId: number) => boolean;
}

interface SeriesGroupSummary {
  id: number;
  started?: StartedEpisode;
  news?: "episode" | "season";
  watched: boolean;
  count: number;
  uhd: boolean;
}

export function seriesGroupSummary(
  series: SeriesShape,
  groups: SeriesVersionGroups,
  context: SeriesSummaryContext,
): SeriesGroupSummary {
  const own = groups.byId.get(series.series_id);
  const versions =
    own && own.group.key !== null && own.group.versions.length > 1 ? own.group.versions : undefined;
  const ids = versions ? versions.map((v) => v.series.series_id) : [series.series_id];
  let id = series.series_id;
  let started: StartedEpisode | undefined;
  let news: "episode" | "season" | undefined;
  for (const candidate of ids) {
    const s = context.started.get(candidate);
    if (s && (!started || s.entry.at > started.entry.at)) {
      started = s;
      id = candidate;
    }
    const n = context.news.get(candidate);
    if (n && (!news || (news === "episode" && n === "season"))) news = n;
  }
  const test = context.watched;
  const watched = !started && !news && test !== undefined && ids.some((x) => test(x));
  const uhd = (versions ?? (own ? [own] : [])).some((v) => v.tags.quality === 4);
  const summary: SeriesGroupSummary = { id, watched, count: ids.length, uhd };
  if (started) summary.started = started;
  if (news) summary.news = news;
  return summary;
}

/** The newest resume entry among a work's films, and whether any of them was seen to its end. */
export function versionsProgress<P extends { at: number }>(
  versions: readonly MovieVersion[],
  subscriptionId: string,
  resumePositions: Readonly<Record<string, P>>,
  watched: Readonly<Record<string, unknown>>,
): { position?: P; watched: boolean } {
  let position: P | undefined;
  let seen = false;
  for (const v of versions) {
    const key = subscriptionId + ":movie:" + v.movie.stream_id;
    const entry = Object.hasOwn(resumePositions, key) ? resumePositions[key] : undefined;
    if (entry && (!position || entry.at > position.at)) position = entry;
    if (Object.hasOwn(watched, key)) seen = true;
  }
  return position ? { position, watched: seen } : { watched: seen };
}
