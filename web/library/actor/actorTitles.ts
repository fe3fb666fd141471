// The titles of a person found in the catalogue: credits matched by title and year, what the
// viewer may see of them, and one row per work.
import { runInSlices, type SliceOptions, type SteppedRun } from "../../catalog/slices";
import { titleMatchKey } from "../../catalog/titleHelpers";
import { yearOf } from "../../catalog/titleYears";
import type { Movie, Series } from "../../catalog/types";
import type { MovieVersionGroups, SeriesVersionGroups } from "../../catalog/versionGroups";
import {
  collapseMovieVersions,
  collapseMovieVersionsInSlices,
  collapseSeriesVersions,
  collapseSeriesVersionsInSlices,
} from "../../catalog/versionRows";
import { categoryIdOf } from "../search/filterContext";
import type { TmdbCredit } from "../metadata/tmdbTypes";

export type ActorTitle = Movie | Series;

export const isSeriesTitle = (item: ActorTitle): item is Series => "series_id" in item;

const indexes = new WeakMap<readonly ActorTitle[], Map<string, ActorTitle[]>>();

function indexRun<T extends ActorTitle>(list: readonly T[]): SteppedRun<Map<string, T[]>> {
  const index = new Map<string, T[]>();
  let at = 0;
  const step = (count: number) => {
    const end = Math.min(list.length, at + count);
    for (; at < end; at++) {
      const item = list[at];
      const key = titleMatchKey(item.name);
      if (!key) continue;
      const same = index.get(key);
      if (same) same.push(item);
      else index.set(key, [item]);
    }
    return at >= list.length;
  };
  return {
    step,
    result() {
      step(Infinity);
      indexes.set(list, index);
      return index;
    },
  };
}

/** Items by the matching key of their name, in list order; items without a key left out. */
export function titleKeyIndex<T extends ActorTitle>(list: readonly T[]): Map<string, T[]> {
  return (indexes.get(list) as Map<string, T[]> | undefined) ?? indexRun(list).result();
}

/** The same index built in slices, so that a whole catalogue never blocks the page. */
export async function titleKeyIndexInSlices<T extends ActorTitle>(
  list: readonly T[],
  options?: SliceOptions,
): Promise<Map<string, T[]>> {
  return (
    (indexes.get(list) as Map<string, T[]> | undefined) ?? runInSlices(indexRun(list), options)
  );
}

const BRACKETED_YEAR = /\(((?:19|20)\d\d)\)/;

export function yearInName(name: unknown): number | undefined {
  const m = typeof name === "string" ? BRACKETED_YEAR.exec(name) : null;
  return m ? Number(m[1]) : undefined;
}

function wholeYear(value: unknown): number | undefined {
  const year = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
  return typeof year === "number" && Number.isInteger(year) && year > 0 ? year : undefined;
}

const years = new WeakMap<ActorTitle, number | null>();

export function catalogueYear(item: ActorTitle): number | undefined {
  let year = years.get(item);
  if (year === undefined) {
    const own = isSeriesTitle(item) ? wholeYear(yearOf(item.releaseDate)) : wholeYear(item.year);
    year = own ?? yearInName(item.name) ?? null;
    years.set(item, year);
  }
  return year ?? undefined;
}

function creditRun(
  credits: readonly TmdbCredit[],
  films: readonly Movie[],
  series: readonly Series[],
): SteppedRun<ActorTitle[]> {
  const out: ActorTitle[] = [];
  const added = new Set<ActorTitle>();
  let at = 0;
  let title = 0;
  // The candidates of the title being looked at, walked a few at a time: a common title can
  // name thousands of items.
  let candidates: readonly ActorTitle[] | null = null;
  let next = 0;
  let matched = false;
  const step = (count: number) => {
    let budget = count;
    while (at < credits.length && budget > 0) {
      const credit = credits[at];
      if (!candidates) {
        if (title >= credit.titles.length) {
          at++;
          title = 0;
          continue;
        }
        budget--;
        const name = credit.titles[title];
        const key = name ? titleMatchKey(name) : "";
        if (!key) {
          title++;
          continue;
        }
        const index: Map<string, ActorTitle[]> =
          credit.kind === "movie" ? titleKeyIndex(films) : titleKeyIndex(series);
        candidates = index.get(key) ?? [];
        next = 0;
        matched = false;
      }
      for (; next < candidates.length && budget > 0; next++, budget--) {
        const item = candidates[next];
        const year = catalogueYear(item);
        if (year !== undefined && credit.year !== undefined && Math.abs(year - credit.year) > 1)
          continue;
        matched = true;
        if (added.has(item)) continue;
        added.add(item);
        out.push(item);
      }
      if (next < candidates.length) break;
      candidates = null;
      // The first title that finds anything answers for the credit.
      if (matched) {
        at++;
        title = 0;
      } else title++;
    }
    return at >= credits.length;
  };
  return {
    step,
    result() {
      step(Infinity);
      return out;
    },
  };
}

/** The catalogue items the credits name, each once, in the order of the credits. */
export function matchCredits(
  credits: readonly TmdbCredit[],
  films: readonly Movie[],
  series: readonly Series[],
): ActorTitle[] {
  return creditRun(credits, films, series).result();
}

/** The same match in slices, the title indexes first, so that no step blocks the page. */
export async function matchCreditsInSlices(
  credits: readonly TmdbCredit[],
  films: readonly Movie[],
  series: readonly Series[],
  options?: SliceOptions,
): Promise<ActorTitle[]> {
  await titleKeyIndexInSlices(films, options);
  await titleKeyIndexInSlices(series, options);
  return runInSlices(creditRun(credits, films, series), options);
}

/** Newest first; a credit without a year goes last. Stable. */
export function creditsNewestFirst(credits: readonly TmdbCredit[]): TmdbCredit[] {
  return [...credits].sort((a, b) => (b.year ?? 0) - (a.year ?? 0));
}

interface TitleFilter {
  outMovies: ReadonlySet<string>;
  outSeries: ReadonlySet<string>;
  isAdult(kind: "movies" | "series", item: ActorTitle): boolean;
}

function visibleRun(items: readonly ActorTitle[], filter: TitleFilter): SteppedRun<ActorTitle[]> {
  const shown: ActorTitle[] = [];
  let at = 0;
  const step = (count: number) => {
    const end = Math.min(items.length, at + count);
    for (; at < end; at++) {
      const item = items[at];
      const series = isSeriesTitle(item);
      const out = series ? filter.outSeries : filter.outMovies;
      if (!out.has(categoryIdOf(item)) && !filter.isAdult(series ? "series" : "movies", item))
        shown.push(item);
    }
    return at >= items.length;
  };
  return {
    step,
    result() {
      step(Infinity);
      return shown;
    },
  };
}

/** Leaves out titles of blocked categories and adult titles. */
export function visibleTitles(items: readonly ActorTitle[], filter: TitleFilter): ActorTitle[] {
  return visibleRun(items, filter).result();
}

export interface ActorRows {
  items: ActorTitle[];
  /** A row standing for several versions → those versions. */
  members: ReadonlyMap<ActorTitle, ActorTitle[]>;
}

function joinedRows(films: ActorRows, shows: ActorRows): ActorRows {
  const members = new Map(films.members);
  for (const [item, versions] of shows.members) members.set(item, versions);
  return { items: shows.items, members };
}

const unfolded = (items: ActorTitle[]): ActorRows => ({ items, members: new Map() });

/** Film versions, then series versions, folded into one row each. */
export function collapseActorTitles(
  items: readonly ActorTitle[],
  movieGroups: MovieVersionGroups | null,
  seriesGroups: SeriesVersionGroups | null,
): ActorRows {
  const films = movieGroups ? collapseMovieVersions(items, movieGroups) : unfolded(items.slice());
  const shows = seriesGroups
    ? collapseSeriesVersions(films.items, seriesGroups)
    : unfolded(films.items);
  return joinedRows(films, shows);
}

/** `collapseActorTitles(visibleTitles(…))` of a long list, in slices. */
export async function actorRowsInSlices(
  items: readonly ActorTitle[],
  filter: TitleFilter,
  movieGroups: MovieVersionGroups | null,
  seriesGroups: SeriesVersionGroups | null,
  options?: SliceOptions,
): Promise<ActorRows> {
  const shown = await runInSlices(visibleRun(items, filter), options);
  const films = movieGroups
    ? await collapseMovieVersionsInSlices(shown, movieGroups, options)
    : unfolded(shown);
  const shows = seriesGroups
    ? await collapseSeriesVersionsInSlices(films.items, seriesGroups, options)
    : unfolded(films.items);
  return joinedRows(films, shows);
}
