// One search over the three indexes: match the words (refining the previous matches when the
// query grew), then rank what the viewer may see per kind.
import { languageRank } from "../../catalog/versionChoice";
import type { LiveStream, Movie, Series } from "../../catalog/types";
import type { MovieVersion, SeriesVersion } from "../../catalog/versionGroups";
import { categoryIdOf, isAdultName, type ContentFilterContext } from "./filterContext";
import { foldQuery, isSearchable } from "./fold";
import type { SearchIndexes } from "./kindIndexes";
import { matchWords, rankMatches, type RankedKind } from "./matching";
import type { SearchIndex } from "./searchIndex";

export interface MovieItem {
  movie: Movie;
  versions: Movie[];
  id: string;
}

export interface SearchResult {
  query: string;
  live: RankedKind<LiveStream>;
  movies: RankedKind<MovieItem>;
  series: RankedKind<Series>;
  state: {
    indexes: SearchIndexes;
    matches: { live?: Int32Array; movies?: Int32Array; series?: Int32Array };
  };
}

const EMPTY: RankedKind<never> = Object.freeze({ count: 0, items: [] }) as RankedKind<never>;

function liveRank(context: ContentFilterContext) {
  return (channel: LiveStream) => {
    const category = categoryIdOf(channel);
    if (context.out.live.has(category)) return -1;
    if (context.kids && isAdultName(channel, true)) return -1;
    return context.languageRank.live.get(category) ?? 1;
  };
}

function allowedFilms(versions: readonly MovieVersion<Movie>[], context: ContentFilterContext) {
  return versions.filter(
    (v) =>
      !context.out.movies.has(categoryIdOf(v.movie)) &&
      !(context.kids && isAdultName(v.movie, false)),
  );
}

function movieRank(context: ContentFilterContext) {
  return (versions: readonly MovieVersion<Movie>[]) => {
    let best = -1;
    for (const v of allowedFilms(versions, context)) {
      const rank = languageRank(v.tags.language, context.audio);
      if (best < 0 || rank < best) best = rank;
    }
    return best;
  };
}

function movieItem(context: ContentFilterContext) {
  return (versions: readonly MovieVersion<Movie>[]): MovieItem => {
    const allowed = allowedFilms(versions, context);
    const key = versions[0].group.key;
    const movie = allowed[0].movie;
    return {
      movie,
      versions: allowed.map((v) => v.movie),
      id: key !== null && allowed.length > 1 ? key : String(movie.stream_id),
    };
  };
}

/** The allowed version nearest the viewer's language; the earlier one on a tie. */
export function bestSeriesVersion(
  versions: readonly SeriesVersion<Series>[],
  context: ContentFilterContext,
): { version: SeriesVersion<Series>; rank: number } | undefined {
  let best: { version: SeriesVersion<Series>; rank: number } | undefined;
  for (const version of versions) {
    const category = categoryIdOf(version.series);
    if (context.out.series.has(category)) continue;
    if (context.kids && isAdultName(version.series, false)) continue;
    const rank = context.languageRank.series.get(category) ?? 1;
    if (!best || rank < best.rank) best = { version, rank };
  }
  return best;
}

function kindSearch<E, I>(
  index: SearchIndex<E> | undefined,
  previous: Int32Array | undefined,
  query: string,
  words: readonly string[],
  rankOf: (entry: E) => number,
  itemOf: (entry: E) => I,
): { kind: RankedKind<I>; matches?: Int32Array } {
  if (!index) return { kind: EMPTY };
  const matches = matchWords(index, words, previous);
  return { kind: rankMatches(index, matches, query, words, rankOf, itemOf), matches };
}

export function runSearch(
  indexes: SearchIndexes,
  query: string,
  context: ContentFilterContext,
  previous: SearchResult | null,
): SearchResult | null {
  const folded = foldQuery(query);
  if (!isSearchable(folded)) return null;
  const words = folded.split(" ");
  const refine = previous !== null && folded.startsWith(previous.query);
  const before = (kind: keyof SearchIndexes) =>
    refine && previous.state.indexes[kind] === indexes[kind] && indexes[kind]
      ? previous.state.matches[kind]
      : undefined;
  const live = kindSearch(indexes.live, before("live"), folded, words, liveRank(context), (c) => c);
  const movies = kindSearch(
    indexes.movies,
    before("movies"),
    folded,
    words,
    movieRank(context),
    movieItem(context),
  );
  const series = kindSearch(
    indexes.series,
    before("series"),
    folded,
    words,
    (versions) => bestSeriesVersion(versions, context)?.rank ?? -1,
    (versions) => bestSeriesVersion(versions, context)!.version.series,
  );
  return {
    query: folded,
    live: live.kind,
    movies: movies.kind,
    series: series.kind,
    state: {
      indexes: { ...indexes },
      matches: { live: live.matches, movies: movies.matches, series: series.matches },
    },
  };
}
