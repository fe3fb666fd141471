// Title indexes over the film and series catalogues: exact title keys, their near keys and,
// for films, bare keys. Built in steps so that a large catalogue never holds the interface
// thread; cached for as long as the catalogue list exists.
import { groupMovieVersionsInSlices, type MovieVersion } from "../../catalog/versionGroups";
import type { VersionGroup } from "../../catalog/versionGrouping";
import { runInSlices, type SliceOptions, type SteppedRun } from "../../catalog/slices";
import { parseTitle } from "../../catalog/titleTags";
import { yearValue } from "../../catalog/titleYears";
import type { Category, Movie, Series } from "../../catalog/types";
import { bareKey, nearKey } from "./programmeTitle";

interface TitleIndex<E> {
  exact: Map<string, E[]>;
  near: Map<string, E[]>;
  /** Films only. */
  bare: Map<string, E[]>;
}

export type FilmGroup = VersionGroup<MovieVersion<Movie>>;
export type FilmTitleIndex = TitleIndex<FilmGroup>;
export type SeriesTitleIndex = TitleIndex<Series>;

/** Adds `entry` under `key` unless it is already filed there, as `seen` remembers per entry. */
function fileOnce<E>(map: Map<string, E[]>, key: string, entry: E, seen: Map<E, string[]>): void {
  if (key === "") return;
  let keys = seen.get(entry);
  if (keys?.includes(key)) return;
  if (keys) keys.push(key);
  else seen.set(entry, (keys = [key]));
  const list = map.get(key);
  if (list) list.push(entry);
  else map.set(key, [entry]);
}

/**
 * A stepped build: `fill` files up to `count` more exact keys and answers true once done; then
 * every exact key's entries are filed under its near key (and bare key when asked).
 */
export function titleIndexRun<E>(
  exact: Map<string, E[]>,
  withBare: boolean,
  fill: (count: number) => boolean = () => true,
): SteppedRun<TitleIndex<E>> {
  const index: TitleIndex<E> = { exact, near: new Map(), bare: new Map() };
  const nearSeen = new Map<E, string[]>();
  const bareSeen = new Map<E, string[]>();
  let filled = false;
  let keys: Iterator<[string, E[]]> | undefined;
  // The key being filed and how far into its entries: a step counts entries, not keys, since
  // one key of a big catalogue can hold hundreds.
  let entries: E[] = [];
  let at = 0;
  let near = "";
  let bare = "";
  let done = false;
  const step = (count: number): boolean => {
    if (done) return true;
    if (!filled) {
      filled = fill(count);
      return false;
    }
    keys ??= exact.entries();
    for (let n = 0; n < count; n++) {
      if (at >= entries.length) {
        const next = keys.next();
        if (next.done) return (done = true);
        const key = next.value[0];
        entries = next.value[1];
        at = 0;
        near = nearKey(key);
        bare = withBare ? bareKey(key) : "";
        if (!near && !bare) at = entries.length;
        continue;
      }
      const entry = entries[at++];
      fileOnce(index.near, near, entry, nearSeen);
      if (bare) fileOnce(index.bare, bare, entry, bareSeen);
    }
    return false;
  };
  return {
    step,
    result() {
      while (!step(Infinity));
      return index;
    },
  };
}

/** The year of a series' `releaseDate`, when it is 1900..2099. */
export function seriesDateYear(series: Pick<Series, "releaseDate">): number | undefined {
  return yearValue(series.releaseDate);
}

function filmIndexRun(versions: Iterable<MovieVersion<Movie>>): SteppedRun<FilmTitleIndex> {
  const exact = new Map<string, FilmGroup[]>();
  const seen = new Map<FilmGroup, string[]>();
  const all = versions[Symbol.iterator]();
  return titleIndexRun(exact, true, (count) => {
    for (let n = 0; n < count; n++) {
      const next = all.next();
      if (next.done) return true;
      // The grouping already holds each version's title key: nothing is parsed again.
      fileOnce(exact, next.value.title, next.value.group, seen);
    }
    return false;
  });
}

function seriesIndexRun(list: readonly Series[]): SteppedRun<SeriesTitleIndex> {
  const exact = new Map<string, Series[]>();
  const seen = new Map<Series, string[]>();
  let at = 0;
  return titleIndexRun(exact, false, (count) => {
    const end = Math.min(list.length, at + count);
    for (; at < end; at++) {
      const series = list[at];
      fileOnce(exact, parseTitle(series.name, seriesDateYear(series)).key, series, seen);
    }
    return at >= list.length;
  });
}

/** Work between two pauses of a build: well below a 50 ms task, even when a step overruns. */
const TITLE_INDEX_SLICE_MS = 12;

const sliced = (options?: SliceOptions): SliceOptions => ({
  sliceMs: TITLE_INDEX_SLICE_MS,
  ...options,
});

interface FilmCacheEntry {
  categories: readonly Category[];
  index: FilmTitleIndex;
}

const filmIndexes = new WeakMap<readonly Movie[], FilmCacheEntry>();
const seriesIndexes = new WeakMap<readonly Series[], SeriesTitleIndex>();

export function cachedFilmTitleIndex(
  films: readonly Movie[],
  categories: readonly Category[],
): FilmTitleIndex | undefined {
  const hit = filmIndexes.get(films);
  return hit && hit.categories === categories ? hit.index : undefined;
}

export function cachedSeriesTitleIndex(list: readonly Series[]): SeriesTitleIndex | undefined {
  return seriesIndexes.get(list);
}

/** The film index, built in slices (with the version grouping when it is not cached yet). */
export async function filmTitleIndex(
  films: readonly Movie[],
  categories: readonly Category[],
  options?: SliceOptions,
): Promise<FilmTitleIndex> {
  const hit = cachedFilmTitleIndex(films, categories);
  if (hit) return hit;
  const groups = await groupMovieVersionsInSlices(films, categories, sliced(options));
  const index = await runInSlices(filmIndexRun(groups.version.values()), sliced(options));
  filmIndexes.set(films, { categories, index });
  return index;
}

export async function seriesTitleIndex(
  list: readonly Series[],
  options?: SliceOptions,
): Promise<SeriesTitleIndex> {
  const hit = seriesIndexes.get(list);
  if (hit) return hit;
  const index = await runInSlices(seriesIndexRun(list), sliced(options));
  seriesIndexes.set(list, index);
  return index;
}
