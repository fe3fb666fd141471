// What a home card does when pressed: play, jump to a full list, or nothing.
import { holdBackReturn } from "../../foundation/navigation/backReturn";
import { focusRegionNextFrame } from "../../foundation/navigation/regions";
import { appStore } from "../../household/state/store";
import type { CatalogSort, View } from "../../foundation/state/types";
import { catalogClient } from "../../catalog/pipeline/clientOptions";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import type { LiveStream, Movie, SeriesInfo } from "../../catalog/types";
import { chooseMovieVersion } from "../../catalog/versionChoice";
import { groupMovieVersions } from "../../catalog/versionGroups";
import { streamAddress } from "../../catalog/xtream/streamAddress";
import { replayResumeOffset } from "../../catalog/records/replayResume";
import { startCatchUp } from "../../player/catchUp";
import { startLiveChannel } from "../../player/startLiveChannel";
import type { ResumePosition } from "../../catalog/records/resumeTypes";
import { playEpisode } from "../episodes/playlist";
import { filmPosition, startFilm } from "../film/filmChoices";
import {
  cachedSeriesInfo,
  PROVIDER_INFO_FRESH_MS,
  storeSeriesInfo,
} from "../metadata/providerDetails";
import type {
  EpisodeCard,
  HomeCard,
  HomeRowId,
  LiveCard,
  MovieCard,
  ReplayCard,
} from "./homeTypes";

export function remainingSeconds(entry: Pick<ResumePosition, "time" | "duration">): number {
  return Math.max(0, entry.duration - entry.time);
}

/** The film of the card that plays: the started one, else the best version for the viewer. */
export function versionForCard(card: MovieCard, excluded: ReadonlySet<string>): Movie {
  if (card.position || card.versions.length < 2) return card.movie;
  const state = appStore.getState();
  if (state.movies.length === 0) return card.movie;
  const groups = groupMovieVersions(state.movies, state.movieCategories);
  const group = groups.version.get(card.movie)?.group ?? groups.byId.get(card.movie.stream_id);
  if (!group?.key) return card.movie;
  const offered = group.versions.filter(
    (v) =>
      v.movie === card.movie ||
      v.movie.category_id == null ||
      !excluded.has(String(v.movie.category_id)),
  );
  const remembered = Object.hasOwn(state.movieVersions, group.key)
    ? state.movieVersions[group.key]
    : undefined;
  const chosen = chooseMovieVersion(offered, {
    entry: card.versions,
    positionOf: (film) => filmPosition(film, state),
    remembered,
    audio: state.audioLanguage ?? state.locale,
  });
  return chosen?.movie ?? card.movie;
}

export function playMovieCard(card: MovieCard, excluded: ReadonlySet<string>): boolean {
  const film = versionForCard(card, excluded);
  const address = streamAddress(
    { ...film, stream_type: "movie" },
    activeXtreamSubscription(appStore.getState()),
  );
  if (!address) return false;
  startFilm(film, address, card.position?.time);
  return true;
}

/** The series information: cached when fresh, else asked for and kept; nothing on failure. */
export async function homeSeriesInfo(
  seriesId: number,
  signal?: AbortSignal,
): Promise<SeriesInfo | undefined> {
  const subscription = activeXtreamSubscription(appStore.getState());
  if (!subscription) return undefined;
  const fresh = cachedSeriesInfo(subscription, seriesId, Date.now() - PROVIDER_INFO_FRESH_MS);
  if (fresh) return fresh;
  const info = await catalogClient(subscription).getSeriesInfo(seriesId, signal);
  storeSeriesInfo(subscription, seriesId, info);
  return info;
}

let episodeStarting = false;

/** One at a time: a second press while the first loads does nothing (and counts as handled). */
export async function playEpisodeCard(card: EpisodeCard): Promise<boolean> {
  if (episodeStarting) return true;
  episodeStarting = true;
  try {
    const info = await homeSeriesInfo(card.series.series_id).catch(() => undefined);
    for (const season of info?.seasons ?? []) {
      const episode = season.episodes.find((e) => e.id === card.episodeId);
      if (episode) return playEpisode(card.series, episode, { seasons: info!.seasons });
    }
    return false;
  } finally {
    episodeStarting = false;
  }
}

export function playReplayCard(card: ReplayCard): boolean {
  const { entry } = card;
  if (!entry.available) return false;
  return startCatchUp(
    { title: entry.title ?? "", start_timestamp: entry.start, stop_timestamp: entry.stop },
    entry.stream.stream_id,
    replayResumeOffset(entry),
  );
}

export function playLiveCard(card: LiveCard, shelf: readonly HomeCard[]): boolean {
  const catalogue = new Map<number, LiveStream>();
  for (const c of appStore.getState().liveStreams)
    if (!catalogue.has(c.stream_id)) catalogue.set(c.stream_id, c);
  const current = (stream: LiveStream) => catalogue.get(stream.stream_id) ?? stream;
  const list = shelf.flatMap((c) => (c.kind === "live" ? [current(c.stream)] : []));
  return startLiveChannel(current(card.stream), { list });
}

export interface SeeAllTarget {
  view: Extract<View, "live" | "movies" | "series">;
  /** The category selection of that view; null for all. */
  selection: string | null;
  sort?: CatalogSort;
}

export function seeAllTarget(shelf: HomeRowId, first: HomeCard | undefined): SeeAllTarget {
  switch (shelf) {
    case "favourites":
      return { view: "live", selection: "favorites" };
    case "recentChannels":
      return { view: "live", selection: "history" };
    case "newEpisodes":
      return { view: "series", selection: "history" };
    case "latestFilms":
      return { view: "movies", selection: null, sort: "release" };
    case "latestSeries":
      return { view: "series", selection: null, sort: "release" };
    case "history": {
      const series = first?.kind === "episode" || first?.kind === "series";
      return { view: series ? "series" : "movies", selection: "history" };
    }
  }
}

/** A card's item id on the home page: one card can stand on two shelves. */
export const cardFocusId = (shelf: HomeRowId, card: HomeCard) => `${shelf}:${card.key}`;
export const seeAllFocusId = (shelf: HomeRowId) => `${shelf}:see-all`;

/** Opens the shelf's full list; Back from it comes back to the shelf's "See all". */
export function openSeeAll(shelf: HomeRowId, first: HomeCard | undefined): void {
  const target = seeAllTarget(shelf, first);
  if (target.view === "live") appStore.getState().setSelectedCategoryId(target.selection);
  else {
    if (target.sort && appStore.getState().catalogSort[target.view] !== target.sort)
      appStore.getState().setCatalogSort(target.view, target.sort);
    if (target.view === "movies") appStore.getState().setSelectedMovieCategoryId(target.selection);
    else appStore.getState().setSelectedSeriesCategoryId(target.selection);
  }
  appStore.getState().setView(target.view);
  holdBackReturn(target.view, "home", seeAllFocusId(shelf));
  focusRegionNextFrame("content");
}
