// Versions of one film or series grouped under one key, cached per list
// object and valid while the category list is the same object. The worker
// computes the same groups; the loader installs them here.

import type { CategoryShape, MovieShape, SeriesShape } from "./catalogShapes";
import type { VersionTags } from "./titleTagWords";
import { movieTmdbNumber, movieYear, seriesTmdbNumber, seriesYear } from "./versionIds";
import { firstIdTest } from "./firstIds";
import { runInSlices, type SliceOptions, type SteppedRun } from "./slices";
import { startGrouping, type VersionGroup } from "./versionGrouping";

export type { VersionGroup } from "./versionGrouping";

export interface MovieVersion<M extends MovieShape = MovieShape> {
  movie: M;
  tags: VersionTags;
  score: number;
  group: VersionGroup<MovieVersion<M>>;
  index: number;
  /** The item's title key. */
  title: string;
  /** The year used for its key. */
  year?: number;
}

export interface SeriesVersion<S extends SeriesShape = SeriesShape> {
  series: S;
  tags: VersionTags;
  score: number;
  group: VersionGroup<SeriesVersion<S>>;
  index: number;
}

export interface MovieVersionGroups<M extends MovieShape = MovieShape> {
  version: Map<M, MovieVersion<M>>;
  /** Group of the first film in list order with that `stream_id`. */
  byId: Map<number, VersionGroup<MovieVersion<M>>>;
}

export interface SeriesVersionGroups<S extends SeriesShape = SeriesShape> {
  /** Version of the first series in list order with that `series_id`. */
  byId: Map<number, SeriesVersion<S>>;
}

interface Cached<G> {
  categories: readonly CategoryShape[];
  groups: G;
}

const movieCache = new WeakMap<readonly MovieShape[], Cached<MovieVersionGroups<MovieShape>>>();
const seriesCache = new WeakMap<readonly SeriesShape[], Cached<SeriesVersionGroups<SeriesShape>>>();

/**
 * A grouping that can run in steps; `result` once `step` answered true. `file` files items
 * of a list that is still growing.
 */
export type VersionGroupingRun<G> = SteppedRun<G> & { file(count: number): void };

export function movieVersionGrouping<M extends MovieShape>(
  films: readonly M[],
  categories: readonly CategoryShape[],
): VersionGroupingRun<MovieVersionGroups<M>> {
  const groups: MovieVersionGroups<M> = { version: new Map(), byId: new Map() };
  const firstId = firstIdTest(groups.byId);
  const run = startGrouping<M, MovieVersion<M>>(films, categories, {
    year: movieYear,
    tmdbId: movieTmdbNumber,
    name: (m) => m.name,
    category: (m) => m.category_id,
    version: (movie, tags, score, group, index, title, year) => ({
      movie,
      tags,
      score,
      group,
      index,
      title,
      year,
    }),
    filed(v) {
      groups.version.set(v.movie, v);
      if (firstId(v.movie.stream_id)) groups.byId.set(v.movie.stream_id, v.group);
    },
    moved(v, from) {
      if (groups.byId.get(v.movie.stream_id) === from) groups.byId.set(v.movie.stream_id, v.group);
    },
  });
  return finishedRun(run, () => {
    movieCache.set(films, {
      categories,
      groups: groups as unknown as MovieVersionGroups<MovieShape>,
    });
    return groups;
  });
}

export function seriesVersionGrouping<S extends SeriesShape>(
  list: readonly S[],
  categories: readonly CategoryShape[],
): VersionGroupingRun<SeriesVersionGroups<S>> {
  const groups: SeriesVersionGroups<S> = { byId: new Map() };
  const firstId = firstIdTest(groups.byId);
  const run = startGrouping<S, SeriesVersion<S>>(list, categories, {
    year: seriesYear,
    tmdbId: seriesTmdbNumber,
    name: (s) => s.name,
    category: (s) => s.category_id,
    version: (series, tags, score, group, index) => ({ series, tags, score, group, index }),
    filed(v) {
      if (firstId(v.series.series_id)) groups.byId.set(v.series.series_id, v);
    },
    moved() {},
  });
  return finishedRun(run, () => {
    seriesCache.set(list, {
      categories,
      groups: groups as unknown as SeriesVersionGroups<SeriesShape>,
    });
    return groups;
  });
}

function finishedRun<G>(
  run: { step(count: number): boolean; file(count: number): void },
  finish: () => G,
): VersionGroupingRun<G> {
  let result: G | undefined;
  return {
    step: (count) => run.step(count),
    file: (count) => run.file(count),
    result() {
      if (result === undefined) {
        if (!run.step(Infinity)) throw new Error("grouping not finished");
        result = finish();
      }
      return result;
    },
  };
}

export function groupMovieVersions<M extends MovieShape>(
  films: readonly M[],
  categories: readonly CategoryShape[],
): MovieVersionGroups<M> {
  const hit = movieCache.get(films);
  if (hit && hit.categories === categories) return hit.groups as unknown as MovieVersionGroups<M>;
  const run = movieVersionGrouping(films, categories);
  run.step(Infinity);
  return run.result();
}

export function groupSeriesVersions<S extends SeriesShape>(
  list: readonly S[],
  categories: readonly CategoryShape[],
): SeriesVersionGroups<S> {
  const hit = seriesCache.get(list);
  if (hit && hit.categories === categories) return hit.groups as unknown as SeriesVersionGroups<S>;
  const run = seriesVersionGrouping(list, categories);
  run.step(Infinity);
  return run.result();
}

/** The groups already computed for this exact pair of lists; never computes them. */
export function cachedMovieVersionGroups<M extends MovieShape>(
  films: readonly M[],
  categories: readonly CategoryShape[],
): MovieVersionGroups<M> | undefined {
  const hit = movieCache.get(films);
  return hit && hit.categories === categories
    ? (hit.groups as unknown as MovieVersionGroups<M>)
    : undefined;
}

export function cachedSeriesVersionGroups<S extends SeriesShape>(
  list: readonly S[],
  categories: readonly CategoryShape[],
): SeriesVersionGroups<S> | undefined {
  const hit = seriesCache.get(list);
  return hit && hit.categories === categories
    ? (hit.groups as unknown as SeriesVersionGroups<S>)
    : undefined;
}

/** Puts groups computed elsewhere (the catalogue worker) into the cache for this exact pair of lists. */
export function installMovieVersionGroups<M extends MovieShape>(
  films: readonly M[],
  categories: readonly CategoryShape[],
  groups: MovieVersionGroups<M>,
): void {
  movieCache.set(films, {
    categories,
    groups: groups as unknown as MovieVersionGroups<MovieShape>,
  });
}

export function installSeriesVersionGroups<S extends SeriesShape>(
  list: readonly S[],
  categories: readonly CategoryShape[],
  groups: SeriesVersionGroups<S>,
): void {
  seriesCache.set(list, {
    categories,
    groups: groups as unknown as SeriesVersionGroups<SeriesShape>,
  });
}

export function groupMovieVersionsInSlices<M extends MovieShape>(
  films: readonly M[],
  categories: readonly CategoryShape[],
  options?: SliceOptions,
): Promise<MovieVersionGroups<M>> {
  const hit = movieCache.get(films);
  if (hit && hit.categories === categories)
    return Promise.resolve(hit.groups as unknown as MovieVersionGroups<M>);
  return runInSlices(movieVersionGrouping(films, categories), options);
}

export function groupSeriesVersionsInSlices<S extends SeriesShape>(
  list: readonly S[],
  categories: readonly CategoryShape[],
  options?: SliceOptions,
): Promise<SeriesVersionGroups<S>> {
  const hit = seriesCache.get(list);
  if (hit && hit.categories === categories)
    return Promise.resolve(hit.groups as unknown as SeriesVersionGroups<S>);
  return runInSlices(seriesVersionGrouping(list, categories), options);
}
