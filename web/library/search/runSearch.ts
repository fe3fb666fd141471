// One search over the three indexes: match the words (refining the previous matches when the
// query grew), then rank what the viewer may see per kind.
import { languageRank } from "../../catalog/versionChoice";
import type { LiveStream, Movie, Series } from "../../catalog/types";
import type { MovieVersion, SeriesVersion } from "../../catalog/versionGroups";
import type { ContentFilterContext } from "./filterContext";
import { foldQuery, isSearchable } from "./fold";
import {
  liveTableKind,
  movieTableKind,
  seriesTableKind,
  type LiveIndex,
  type MovieIndex,
  type SearchIndexes,
  type SeriesIndex,
} from "./kindIndexes";
import { matchWords, rankMatches, type RankedKind } from "./matching";
import { categoryRankTable, rankTableOf, type RankTable } from "./rankTables";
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

/** The place of the allowed version with the lowest rank, the earlier on a tie; -1 for none. */
function lowestRankAt(count: number, rankAt: (at: number) => number): number {
  let at = -1;
  let best = -1;
  for (let i = 0; i < count; i++) {
    const rank = rankAt(i);
    if (rank >= 0 && (at < 0 || rank < best)) {
      at = i;
      best = rank;
    }
  }
  return at;
}

/** Rank and item of one kind's match m, read from the index's rank table. */
interface KindRanking<E, I> {
  rankOf(entry: E, m: number): number;
  itemOf(entry: E, m: number): I;
}

/** Version v's rank by its category, -1 when the viewer may not see it. */
function versionRanks(table: RankTable, context: ContentFilterContext, kind: Kind) {
  const byCategory = categoryRankTable(table, context.out[kind], context.languageRank[kind]);
  const { category, adult } = table;
  const kids = context.kids;
  return (v: number) => {
    const rank = byCategory[category[v]];
    return rank >= 0 && kids && adult[v] === 1 ? -1 : rank;
  };
}

function liveRanking(
  index: LiveIndex,
  context: ContentFilterContext,
): KindRanking<LiveStream, LiveStream> {
  const table = rankTableOf(index, liveTableKind);
  const rankAt = versionRanks(table, context, "live");
  const { firstVersion } = table;
  return { rankOf: (_, m) => rankAt(firstVersion[m]), itemOf: (channel) => channel };
}

function movieRanking(
  index: MovieIndex,
  context: ContentFilterContext,
): KindRanking<readonly MovieVersion<Movie>[], MovieItem> {
  const table = rankTableOf(index, movieTableKind);
  const rankAt = versionRanks(table, context, "movies");
  const { firstVersion, language } = table;
  const byLanguage = table.languages.map((tag) => languageRank(tag, context.audio));
  return {
    rankOf(_, m) {
      let best = -1;
      for (let v = firstVersion[m]; v < firstVersion[m + 1]; v++) {
        if (rankAt(v) < 0) continue;
        const rank = byLanguage[language[v]];
        if (best < 0 || rank < best) best = rank;
      }
      return best;
    },
    itemOf(versions, m) {
      const allowed = versions.filter((_, i) => rankAt(firstVersion[m] + i) >= 0);
      const key = versions[0].group.key;
      const movie = allowed[0].movie;
      return {
        movie,
        versions: allowed.map((v) => v.movie),
        id: key !== null && allowed.length > 1 ? key : String(movie.stream_id),
      };
    },
  };
}

function seriesRanking(
  index: SeriesIndex,
  context: ContentFilterContext,
): KindRanking<readonly SeriesVersion<Series>[], Series> {
  const table = rankTableOf(index, seriesTableKind);
  const rankAt = versionRanks(table, context, "series");
  const { firstVersion } = table;
  let first = 0;
  const fromFirst = (i: number) => rankAt(first + i);
  const bestAt = (versions: readonly unknown[], m: number) => {
    first = firstVersion[m];
    return lowestRankAt(versions.length, fromFirst);
  };
  return {
    rankOf(versions, m) {
      const at = bestAt(versions, m);
      return at < 0 ? -1 : rankAt(firstVersion[m] + at);
    },
    itemOf: (versions, m) => versions[bestAt(versions, m)].series,
  };
}

function kindSearch<E, I>(
  index: SearchIndex<E> | undefined,
  previous: Int32Array | undefined,
  query: string,
  words: readonly string[],
  ranking: (index: SearchIndex<E>) => KindRanking<E, I>,
): { kind: RankedKind<I>; matches?: Int32Array } {
  if (!index) return { kind: EMPTY };
  const matches = matchWords(index, words, previous);
  const { rankOf, itemOf } = ranking(index);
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
  const search = <E, I>(
    kind: Kind,
    index: SearchIndex<E> | undefined,
    ranking: (index: SearchIndex<E>, context: ContentFilterContext) => KindRanking<E, I>,
  ) => kindSearch(index, before(kind), folded, words, (built) => ranking(built, context));
  const live = search("live", indexes.live, liveRanking);
  const movies = search("movies", indexes.movies, movieRanking);
  const series = search("series", indexes.series, seriesRanking);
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
