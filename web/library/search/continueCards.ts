// The history shelf: films, series and replays the viewer started, the started ones first.
import type { AppData } from "../../household/state/store";
import { historyFromResume, mergeHistory } from "../../catalog/history";
import { episodeLabel, lastEpisodePerSeries } from "../../catalog/historySeries";
import type { Movie, Series } from "../../catalog/types";
import {
  groupMovieVersions,
  groupSeriesVersions,
  type MovieVersion,
} from "../../catalog/versionGroups";
import { versionsProgress } from "../../catalog/versionRows";
import type { ReplayHistoryRow } from "../../catalog/records/replayResume";
import { categoryIdOf, isAdultName, type ContentFilterContext } from "./filterContext";
import { replaysInProgress } from "./replays";

const CONTINUE_MAX = 20;

export type ContinueCard =
  | {
      kind: "movie";
      key: string;
      movie: Movie;
      versions: Movie[];
      progress?: number;
      watched: boolean;
    }
  | { kind: "series"; key: string; series: Series; progress?: number; episode?: string }
  | { kind: "replay"; key: string; entry: ReplayHistoryRow };

type CardsState = Pick<
  AppData,
  | "activeProfileId"
  | "resumePositions"
  | "watched"
  | "movies"
  | "movieCategories"
  | "movieHistory"
  | "series"
  | "seriesCategories"
  | "seriesHistory"
  | "liveStreams"
>;

interface Placed {
  card: ContinueCard;
  started: boolean;
  at: number;
}

const fraction = (time: number, duration: number) =>
  duration > 0 ? Math.min(1, Math.max(0, time / duration)) : undefined;

function filmCards(state: CardsState, counts: (film: Movie) => boolean, sub: string): Placed[] {
  if (state.movies.length === 0) return [];
  const groups = groupMovieVersions(state.movies, state.movieCategories);
  const ids = mergeHistory(
    historyFromResume(state.resumePositions, sub, "movie"),
    state.movieHistory,
  );
  const used = new Set<object>();
  const out: Placed[] = [];
  for (const id of ids) {
    const group = groups.byId.get(id);
    if (!group || used.has(group)) continue;
    used.add(group);
    const own = group.versions.find((v) => v.movie.stream_id === id);
    const members: MovieVersion<Movie>[] =
      group.key === null ? (own ? [own] : []) : (group.versions as MovieVersion<Movie>[]);
    const counted = members.filter((v) => counts(v.movie));
    if (counted.length === 0) continue;
    const { position, watched } = versionsProgress(
      counted,
      sub,
      state.resumePositions,
      state.watched,
    );
    let at = position?.at ?? 0;
    for (const v of counted)
      at = Math.max(at, state.watched[`${sub}:movie:${v.movie.stream_id}`] ?? 0);
    const movie = own && counts(own.movie) ? own.movie : counted[0].movie;
    const progress = position ? fraction(position.time, position.duration) : undefined;
    out.push({
      card: {
        kind: "movie",
        key: `movie:${movie.stream_id}`,
        movie,
        versions: counted.map((v) => v.movie),
        progress,
        watched: !position && watched,
      },
      started: position !== undefined,
      at,
    });
  }
  return out;
}

function seriesCards(state: CardsState, counts: (s: Series) => boolean, sub: string): Placed[] {
  if (state.series.length === 0) return [];
  const groups = groupSeriesVersions(state.series, state.seriesCategories);
  const episodes = lastEpisodePerSeries(state.resumePositions, sub);
  const ids = mergeHistory(
    historyFromResume(state.resumePositions, sub, "series"),
    state.seriesHistory,
  );
  const used = new Set<object>();
  const out: Placed[] = [];
  for (const id of ids) {
    const version = groups.byId.get(id);
    if (!version || !counts(version.series)) continue;
    if (version.group.key !== null) {
      if (used.has(version.group)) continue;
      used.add(version.group);
    }
    const last = episodes.get(id);
    const progress = last ? fraction(last.entry.time, last.entry.duration) : undefined;
    out.push({
      card: {
        kind: "series",
        key: `series:${id}`,
        series: version.series,
        progress,
        episode: last ? episodeLabel(last.id, last.entry, undefined) : undefined,
      },
      started: last !== undefined,
      at: last?.entry.at ?? 0,
    });
  }
  return out;
}

export function continueCards(state: CardsState, context: ContentFilterContext): ContinueCard[] {
  const sub = state.activeProfileId;
  if (!sub) return [];
  const counts = (kind: "movies" | "series") => (item: Movie | Series) =>
    !context.own[kind].has(categoryIdOf(item)) && !(context.kids && isAdultName(item, false));
  const placed = [
    ...filmCards(state, counts("movies"), sub),
    ...seriesCards(state, counts("series"), sub),
    ...replaysInProgress(state, context).map((entry): Placed => ({
      card: { kind: "replay", key: `replay:${entry.key}`, entry },
      started: !entry.finished,
      at: entry.at,
    })),
  ];
  return placed
    .map((p, order) => ({ ...p, order }))
    .sort((a, b) => Number(b.started) - Number(a.started) || b.at - a.at || a.order - b.order)
    .slice(0, CONTINUE_MAX)
    .map((p) => p.card);
}
