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

type Kind = keyof SearchIndexes;

/**
 * Per category of one kind: -1 when the viewer must not see it, else its language rank. A
 * search asks this of every match, so each category is worked out once per search.
 */
function categoryRanks(context: ContentFilterContext, kind: Kind) {
  const out = context.out[kind];
  const ranks = context.languageRank[kind];
  const known = new Map<unknown, number>();
  return (item: { category_id?: unknown }): number => {
    let rank = known.get(item.category_id);
    if (rank === undefined) {
      const category = categoryIdOf(item);
      rank = out.has(category) ? -1 : (ranks.get(category) ?? 1);
      known.set(item.category_id, rank);
    }
    return rank;
  };
}

function liveRank(context: ContentFilterContext) {
  const categoryRank = categoryRanks(context, "live");
  return (channel: LiveStream) => {
    const rank = categoryRank(channel);
    return rank >= 0 && context.kids && isAdultName(channel, true) ? -1 : rank;
  };
}

function filmAllowed(context: ContentFilterContext) {
  const categoryRank = categoryRanks(context, "movies");
  return (film: Movie) => categoryRank(film) >= 0 && !(context.kids && isAdultName(film, false));
}

function movieRank(context: ContentFilterContext) {
  const allowed = filmAllowed(context);
  const byLanguage = new Map<unknown, number>();
  return (versions: readonly MovieVersion<Movie>[]) => {
    let best = -1;
    for (const v of versions) {
      if (!allowed(v.movie)) continue;
      let rank = byLanguage.get(v.tags.language);
      if (rank === undefined) {
        rank = languageRank(v.tags.language, context.audio);
        byLanguage.set(v.tags.language, rank);
      }
      if (best < 0 || rank < best) best = rank;
    }
    return best;
  };
}

function movieItem(context: ContentFilterContext) {
  const isAllowed = filmAllowed(context);
  return (versions: readonly MovieVersion<Movie>[]): MovieItem => {
    const allowed = versions.filter((v) => isAllowed(v.movie));
    const key = versions[0].group.key;
    const movie = allowed[0].movie;
    return {
      movie,
      versions: allowed.map((v) => v.movie),
      id: key !== null && allowed.length > 1 ? key : String(movie.stream_id),
    };
  };
}

/** The place of the allowed version nearest the viewer's language, the earlier on a tie; -1 for none. */
function bestSeriesAt(
  versions: readonly SeriesVersion<Series>[],
  context: ContentFilterContext,
  categoryRank: (item: Series) => number,
): number {
  let at = -1;
  let best = -1;
  for (let i = 0; i < versions.length; i++) {
    const series = versions[i].series;
    const rank = categoryRank(series);
    if (rank < 0 || (context.kids && isAdultName(series, false))) continue;
    if (at < 0 || rank < best) {
      at = i;
      best = rank;
    }
  }
  return at;
}

/** The allowed version nearest the viewer's language; the earlier one on a tie. */
export function bestSeriesVersion(
  versions: readonly SeriesVersion<Series>[],
  context: ContentFilterContext,
): { version: SeriesVersion<Series>; rank: number } | undefined {
  const categoryRank = categoryRanks(context, "series");
  const at = bestSeriesAt(versions, context, categoryRank);
  return at < 0 ? undefined : { version: versions[at], rank: categoryRank(versions[at].series) };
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
  const before = (kind: Kind) =>
    refine && previous.state.indexes[kind] === indexes[kind] && indexes[kind]
      ? previous.state.matches[kind]
      : undefined;
  const seriesCategory = categoryRanks(context, "series");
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
    (versions) => {
      const at = bestSeriesAt(versions, context, seriesCategory);
      return at < 0 ? -1 : seriesCategory(versions[at].series);
    },
    (versions) => versions[bestSeriesAt(versions, context, seriesCategory)].series,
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
