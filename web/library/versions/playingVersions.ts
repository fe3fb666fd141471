// The versions of the playing film or episode that the viewer may see, and the switch to one
// of them at the same position.
import { appStore, type AppState } from "../../household/state/store";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import type { Episode, Movie, Season, Series } from "../../catalog/types";
import type { VersionTags } from "../../catalog/titleTagWords";
import { groupMovieVersions, groupSeriesVersions } from "../../catalog/versionGroups";
import { versionLabel, versionLabels, versionTexts } from "../../catalog/versionLabels";
import { versionTagsKey } from "../../catalog/versionScore";
import { streamAddress } from "../../catalog/xtream/streamAddress";
import { isKidsViewer } from "../../household/activeViewer";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";
import { playEpisode } from "../episodes/playlist";
import { fetchSeriesInfo } from "../metadata/providerDetails";
import { categoryIdOf, contentFilterContext } from "../search/filterContext";
import { startPlayback } from "../../player/controller";
import type { PlayerState } from "../../foundation/state/playerRecord";

export interface PlayingVersion {
  /** The film's `stream_id` or the series' `series_id`. */
  id: number;
  label: string;
  tags: VersionTags;
  score: number;
  current: boolean;
  movie?: Movie;
  series?: Series;
}

export interface PlayingVersions {
  kind: "movie" | "episode";
  key: string;
  versions: readonly PlayingVersion[];
}

type PlayerIds = Pick<PlayerState, "movieId" | "seriesId" | "episodeId" | "replay">;

/** "m:<film>" or "e:<episode>"; "" for a replay and everything else. */
export function offerKey(p: PlayerIds = appStore.getState().player): string {
  if (p.replay) return "";
  if (p.movieId !== undefined) return `m:${p.movieId}`;
  if (p.seriesId !== undefined && p.episodeId !== undefined) return `e:${p.episodeId}`;
  return "";
}

export function playingCatalogueKind(
  p: PlayerIds = appStore.getState().player,
): "movies" | "series" | undefined {
  if (p.replay) return undefined;
  if (p.movieId !== undefined) return "movies";
  if (p.seriesId !== undefined && p.episodeId !== undefined) return "series";
  return undefined;
}

/** The categories of one kind the current viewer may not see. */
function hiddenCategoriesOf(state: AppState, kind: "movies" | "series"): ReadonlySet<string> {
  const context = contentFilterContext(state, {
    unlocked: parentalUnlockStore.getState().unlocked,
    allLanguages: allLanguagesStore.getState().all,
    kids: isKidsViewer(state),
  });
  return context.out[kind];
}

function memoInputs(state: AppState): readonly unknown[] {
  const p = state.player;
  return [
    p.movieId,
    p.seriesId,
    p.episodeId,
    p.replay === undefined,
    state.movies,
    state.movieCategories,
    state.series,
    state.seriesCategories,
    state.categoryPrefs,
    state.contentLanguages,
    state.unlabelledCategories,
    state.locale,
    state.source,
    state.activeProfileId,
    state.parentalPin,
    state.viewers,
    state.activeViewerId,
    parentalUnlockStore.getState().unlocked,
    allLanguagesStore.getState().all,
  ];
}

let playingVersionsMemo: { inputs: readonly unknown[]; result: PlayingVersions | null } | null =
  null;

const sameInputs = (a: readonly unknown[], b: readonly unknown[]) =>
  a.length === b.length && a.every((value, i) => Object.is(value, b[i]));

/** The same inputs give the very same object: callers compare results by identity. */
export function playingVersions(state: AppState = appStore.getState()): PlayingVersions | null {
  const inputs = memoInputs(state);
  if (playingVersionsMemo && sameInputs(playingVersionsMemo.inputs, inputs))
    return playingVersionsMemo.result;
  const result = computePlayingVersions(state);
  playingVersionsMemo = { inputs, result };
  return result;
}

function localeTexts(locale: string) {
  return Object.hasOwn(versionTexts, locale)
    ? versionTexts[locale as keyof typeof versionTexts]
    : versionTexts.fr;
}

interface Candidate {
  id: number;
  tags: VersionTags;
  score: number;
  movie?: Movie;
  series?: Series;
}

function finish(
  state: AppState,
  kind: PlayingVersions["kind"],
  key: string | null,
  all: readonly Candidate[],
  playingId: number,
): PlayingVersions | null {
  if (!key || all.length < 2) return null;
  const hidden = hiddenCategoriesOf(state, kind === "movie" ? "movies" : "series");
  const kept = all.filter(
    (v) => v.id === playingId || !hidden.has(categoryIdOf(v.movie ?? v.series ?? {})),
  );
  if (kept.length < 2) return null;
  const names = categoryDisplayNames(
    kind === "movie" ? state.movieCategories : state.seriesCategories,
  );
  const labels = versionLabels(kept, localeTexts(state.locale), (id) => names.get(id));
  return {
    kind,
    key,
    versions: kept.map((v, i) => ({ ...v, label: labels[i], current: v.id === playingId })),
  };
}

function computePlayingVersions(state: AppState): PlayingVersions | null {
  const p = state.player;
  if (p.movieId !== undefined && !p.replay) {
    if (state.movies.length === 0) return null;
    const group = groupMovieVersions(state.movies, state.movieCategories).byId.get(p.movieId);
    if (!group) return null;
    const all = group.versions.map((v) => ({
      id: v.movie.stream_id,
      tags: v.tags,
      score: v.score,
      movie: v.movie,
    }));
    return finish(state, "movie", group.key, all, p.movieId);
  }
  if (p.seriesId !== undefined && p.episodeId !== undefined && !p.replay) {
    if (state.series.length === 0) return null;
    const version = groupSeriesVersions(state.series, state.seriesCategories).byId.get(p.seriesId);
    if (!version) return null;
    const all = version.group.versions.map((v) => ({
      id: v.series.series_id,
      tags: v.tags,
      score: v.score,
      series: v.series,
    }));
    return finish(state, "episode", version.group.key, all, p.seriesId);
  }
  return null;
}

/** The version's tags with the locale's language names, else its unique label. */
export function versionNoticeLabel(version: PlayingVersion, locale?: string): string {
  const texts = localeTexts(locale ?? appStore.getState().locale);
  return versionLabel(version.tags, texts.languages) || version.label;
}

interface EpisodeInVersion {
  episode: Episode;
  seasons: Season[];
}

/** The playing season and episode in another series version; null when it has none. */
export async function findEpisodeInVersion(
  version: PlayingVersion,
): Promise<EpisodeInVersion | null> {
  const state = appStore.getState();
  const { episodeSeason, episodeNumber } = state.player;
  const subscription = activeXtreamSubscription(state);
  if (!version.series || !subscription) return null;
  if (episodeSeason === undefined || episodeNumber === undefined) return null;
  const info = await fetchSeriesInfo(subscription, version.series.series_id);
  const seasons: unknown = info?.seasons;
  if (!Array.isArray(seasons)) return null;
  for (const season of seasons as unknown[]) {
    const episodes = (season as { episodes?: unknown } | null)?.episodes;
    if (!Array.isArray(episodes)) continue;
    for (const episode of episodes as unknown[]) {
      const e = episode as Partial<Episode> | null;
      if (e && e.season === episodeSeason && e.number === episodeNumber)
        return { episode: e as Episode, seasons: seasons as Season[] };
    }
  }
  return null;
}

function filmAddress(movie: Movie): string | null {
  try {
    return streamAddress(
      { ...movie, stream_type: "movie" },
      activeXtreamSubscription(appStore.getState()),
    );
  } catch {
    return null;
  }
}

/** Plays the other version at this position (seconds); true when the switch was started. */
export async function switchVersion(version: PlayingVersion, position: number): Promise<boolean> {
  const versions = playingVersions();
  if (!versions || version.current) return false;
  const resumeAt = position > 0 ? position : undefined;
  const tagsKey = versionTagsKey(version.tags);
  if (version.movie) {
    const movie = version.movie;
    const url = filmAddress(movie);
    if (!url) return false;
    appStore.getState().rememberMovieVersion(versions.key, movie.stream_id, tagsKey);
    appStore.getState().setPlayer({
      url,
      title: movie.name,
      movieId: movie.stream_id,
      resumeAt,
      channelId: undefined,
      embeddedUrl: undefined,
      notice: undefined,
      minimized: undefined,
      replay: undefined,
      ended: undefined,
      seriesId: undefined,
      episodeId: undefined,
      episodeSeason: undefined,
      episodeNumber: undefined,
      isPlaying: false,
      isLoading: false,
      error: null,
    });
    void startPlayback({ keepOpen: true });
    return true;
  }
  if (!version.series) return false;
  const series = version.series;
  const found = await findEpisodeInVersion(version).catch(() => null);
  if (!found || playingVersions() !== versions) return false;
  appStore.getState().rememberSeriesVersion(versions.key, series.series_id, tagsKey);
  return playEpisode(series, found.episode, {
    seasons: found.seasons,
    keepOpen: true,
    resumeAt: resumeAt ?? 0,
  });
}

/** Other versions of known quality in the same language and of a lower score, best first. */
export function lowerVersions(versions: PlayingVersions | null): PlayingVersion[] {
  const current = versions?.versions.find((v) => v.current);
  if (!versions || !current || current.tags.quality === 0) return [];
  return versions.versions
    .filter(
      (v) =>
        !v.current &&
        v.tags.quality > 0 &&
        v.tags.language === current.tags.language &&
        v.score < current.score,
    )
    .sort((a, b) => b.score - a.score);
}

/** Forgets the memo; for tests. */
export function resetPlayingVersions(): void {
  playingVersionsMemo = null;
}
