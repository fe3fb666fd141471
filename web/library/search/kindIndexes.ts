// The search index of each catalogue list: channels, film version groups, series version
// groups. Cached per list object (and category list), built in slices.
import type { CategoryShape } from "../../catalog/catalogShapes";
import { runInSlices, type SliceOptions, type SteppedRun } from "../../catalog/slices";
import { titleSearchKey } from "../../catalog/titleTags";
import type { Category, LiveStream, Movie, Series } from "../../catalog/types";
import {
  groupMovieVersionsInSlices,
  groupSeriesVersionsInSlices,
  type MovieVersion,
  type MovieVersionGroups,
  type SeriesVersion,
  type SeriesVersionGroups,
  type VersionGroup,
} from "../../catalog/versionGroups";
import { seriesYear } from "../../catalog/versionIds";
import { isSeparatorName } from "./fold";
import { rankTableBuild, type RankTableKind } from "./rankTables";
import { searchIndexBuild, titleKeyOf, type IndexKey, type SearchIndex } from "./searchIndex";

export type LiveIndex = SearchIndex<LiveStream>;
export type MovieIndex = SearchIndex<readonly MovieVersion<Movie>[]>;
export type SeriesIndex = SearchIndex<readonly SeriesVersion<Series>[]>;

export interface SearchIndexes {
  live?: LiveIndex;
  movies?: MovieIndex;
  series?: SeriesIndex;
}

interface ByCategories<I> {
  categories: readonly CategoryShape[];
  index: I;
}

export const liveTableKind: RankTableKind<LiveStream> = {
  isChannel: true,
  versionCount: () => 1,
  item: (channel) => channel,
};

export const movieTableKind: RankTableKind<readonly MovieVersion<Movie>[]> = {
  isChannel: false,
  versionCount: (versions) => versions.length,
  item: (versions, at) => versions[at].movie,
  language: (versions, at) => versions[at].tags.language,
};

export const seriesTableKind: RankTableKind<readonly SeriesVersion<Series>[]> = {
  isChannel: false,
  versionCount: (versions) => versions.length,
  item: (versions, at) => versions[at].series,
};

// Short slices: a collector pause on top of one must still end within a frame or three.
const SEARCH_SLICE_MS = 10;

const searchSlices = (options?: SliceOptions): SliceOptions => ({
  sliceMs: SEARCH_SLICE_MS,
  ...options,
});

/** The index and then its rank table, both in slices: the index is published with its table. */
async function indexInSlices<E>(
  entries: readonly E[],
  keyOf: (entry: E) => IndexKey,
  table: RankTableKind<E>,
  options: SliceOptions,
): Promise<SearchIndex<E>> {
  const index = await runInSlices(searchIndexBuild(entries, keyOf), options);
  await runInSlices(rankTableBuild(index, table), options);
  return index;
}

const liveCache = new WeakMap<readonly LiveStream[], LiveIndex>();

const liveKey = (channel: LiveStream): IndexKey => ({ key: titleKeyOf(channel.name).key });

function movieKey(versions: readonly MovieVersion<Movie>[]): IndexKey {
  const first = versions[0];
  const year = versions.find((v) => v.year !== undefined)?.year;
  if (isSeparatorName(first.movie.name)) return { key: "" };
  return { key: first.title || titleSearchKey(first.movie.name), year };
}

function seriesKey(versions: readonly SeriesVersion<Series>[]): IndexKey {
  const first = versions[0].series;
  return titleKeyOf(first.name, seriesYear(first));
}

/** One entry per version group, at the place of the group's first item; a loose item alone. */
function entriesByGroup<T, V extends { group: VersionGroup<V> }>(
  list: readonly T[],
  versionOf: (item: T) => V | undefined,
): SteppedRun<(readonly V[])[]> {
  const entries: (readonly V[])[] = [];
  const seen = new Set<object>();
  let next = 0;
  const step = (count: number): boolean => {
    const end = Math.min(list.length, next + count);
    for (; next < end; next++) {
      const version = versionOf(list[next]);
      if (!version) continue;
      const group = version.group;
      if (group.key === null) entries.push([version]);
      else if (!seen.has(group)) {
        seen.add(group);
        entries.push(group.versions);
      }
    }
    return next >= list.length;
  };
  return {
    step,
    result() {
      step(Infinity);
      return entries;
    },
  };
}

const movieEntries = (films: readonly Movie[], groups: MovieVersionGroups<Movie>) =>
  entriesByGroup(films, (film) => groups.version.get(film));

// A repeated series id is filed under its first occurrence only.
const seriesEntries = (list: readonly Series[], groups: SeriesVersionGroups<Series>) =>
  entriesByGroup(list, (item) => {
    const version = groups.byId.get(item.series_id);
    return version?.series === item ? version : undefined;
  });

// The film and series indexes follow one recipe: group the versions, one entry per group.
function groupedKind<T, G, V>(
  groupInSlices: (
    list: readonly T[],
    categories: readonly Category[],
    options?: SliceOptions,
  ) => Promise<G>,
  entriesOf: (list: readonly T[], groups: G) => SteppedRun<(readonly V[])[]>,
  keyOf: (entry: readonly V[]) => IndexKey,
  table: RankTableKind<readonly V[]>,
) {
  type Index = SearchIndex<readonly V[]>;
  const cache = new WeakMap<readonly T[], ByCategories<Index>>();
  const built = (list: readonly T[], categories: readonly Category[]): Index | undefined => {
    const hit = cache.get(list);
    return hit && hit.categories === categories ? hit.index : undefined;
  };
  const publish = (list: readonly T[], categories: readonly Category[], index: Index) => {
    cache.set(list, { categories, index });
    return index;
  };
  return {
    built,
    async buildInSlices(
      list: readonly T[],
      categories: readonly Category[],
      options?: SliceOptions,
    ): Promise<Index> {
      const hit = built(list, categories);
      if (hit) return hit;
      const sliced = searchSlices(options);
      const groups = await groupInSlices(list, categories, sliced);
      const entries = await runInSlices(entriesOf(list, groups), sliced);
      const index = await indexInSlices(entries, keyOf, table, sliced);
      return publish(list, categories, index);
    },
  };
}

const movieKind = groupedKind<Movie, MovieVersionGroups<Movie>, MovieVersion<Movie>>(
  groupMovieVersionsInSlices,
  movieEntries,
  movieKey,
  movieTableKind,
);
const seriesKind = groupedKind<Series, SeriesVersionGroups<Series>, SeriesVersion<Series>>(
  groupSeriesVersionsInSlices,
  seriesEntries,
  seriesKey,
  seriesTableKind,
);

export function builtLiveSearchIndex(channels: readonly LiveStream[]): LiveIndex | undefined {
  return liveCache.get(channels);
}

export const builtMovieSearchIndex: (
  films: readonly Movie[],
  categories: readonly Category[],
) => MovieIndex | undefined = movieKind.built;
export const builtSeriesSearchIndex: (
  list: readonly Series[],
  categories: readonly Category[],
) => SeriesIndex | undefined = seriesKind.built;
export const movieSearchIndexInSlices = movieKind.buildInSlices;
export const seriesSearchIndexInSlices = seriesKind.buildInSlices;

/** The channel index, built in slices that yield between them and published whole. */
export async function liveSearchIndexInSlices(
  channels: readonly LiveStream[],
  options?: SliceOptions,
): Promise<LiveIndex> {
  const hit = liveCache.get(channels);
  if (hit) return hit;
  const index = await indexInSlices(channels, liveKey, liveTableKind, searchSlices(options));
  liveCache.set(channels, index);
  return index;
}
