// The one way an episode reaches the player, and the order episodes follow each other in: the
// player screens take the next and previous episode from the playlist set here.
import { appStore } from "../../household/state/store";
import { episodeTitle } from "../../catalog/titleHelpers";
import type { Episode, Season, Series } from "../../catalog/types";
import { startPlayback } from "../../player/controller";
import { launchErrorText } from "../../player/mpvSession";
import { resumeKey } from "../../player/resume";
import { accountClient } from "../../player/startLiveChannel";
import { followPlayback } from "../../player/followUps";

interface SeriesPlaylist {
  series: Series;
  /** Every episode of the series in playing order. */
  episodes: Episode[];
}

interface PlayEpisodeOptions {
  /** Sets the playlist. */
  seasons?: readonly Season[];
  /** Keeps the player screen open (next and previous in the player, version switches). */
  keepOpen?: boolean;
  /** Seconds; 0 starts from the beginning even when a position is saved. */
  resumeAt?: number;
}

let playlist: SeriesPlaylist | null = null;

export function currentSeriesPlaylist(): SeriesPlaylist | null {
  return playlist;
}

const byNumber = <T extends { number: number }>(a: T, b: T) =>
  orderKey(a.number) - orderKey(b.number);

// Specials (season 0) come last; a missing or odd number sorts after the real ones instead
// of breaking the order.
function orderKey(n: unknown): number {
  return typeof n === "number" && Number.isFinite(n) ? n : Number.MAX_SAFE_INTEGER;
}

function seasonKey(season: Season): number {
  return season.number === 0 ? Number.MAX_VALUE : orderKey(season.number);
}

/** Seasons by number with the specials last, episodes by number inside each. */
export function orderEpisodes(seasons: readonly Season[]): Episode[] {
  const sorted = [...seasons].sort((a, b) => seasonKey(a) - seasonKey(b));
  return sorted.flatMap((season) => [...(season.episodes ?? [])].sort(byNumber));
}

function savedResumeTime(episodeId: number): number | undefined {
  const state = appStore.getState();
  const key = resumeKey("episode", episodeId, state);
  if (key === null || !Object.hasOwn(state.resumePositions, key)) return undefined;
  return state.resumePositions[key].time;
}

/** True when playback was asked for. */
export function playEpisode(
  series: Series,
  episode: Episode,
  { seasons, keepOpen = false, resumeAt }: PlayEpisodeOptions = {},
): boolean {
  if (seasons) playlist = { series, episodes: orderEpisodes(seasons) };
  const account = accountClient();
  if (!account) return false;
  let url: string;
  try {
    url = account.client.seriesStreamUrl(episode.id, episode.extension);
  } catch {
    appStore.getState().setPlayerError(launchErrorText());
    return false;
  }
  const cleared = keepOpen ? {} : { mode: undefined, sessionId: undefined };
  appStore.getState().setPlayer({
    url,
    title: episodeTitle(series, episode),
    seriesId: series.series_id,
    episodeId: episode.id,
    episodeSeason: episode.season,
    episodeNumber: episode.number,
    // An explicit 0 stays: mpv then starts at the beginning, not at a saved position.
    resumeAt: resumeAt !== undefined ? resumeAt : savedResumeTime(episode.id),
    channelId: undefined,
    embeddedUrl: undefined,
    notice: undefined,
    minimized: undefined,
    replay: undefined,
    ended: undefined,
    movieId: undefined,
    ...cleared,
    isLoading: false,
    isPlaying: false,
    error: null,
  });
  void startPlayback({ keepOpen });
  return true;
}

/** The episode at that offset from the playing one, or null. */
function episodeAt(offset: number): Episode | null {
  const p = appStore.getState().player;
  if (!playlist || p.seriesId !== playlist.series.series_id || p.episodeId === undefined)
    return null;
  const at = playlist.episodes.findIndex((e) => e.id === p.episodeId);
  if (at < 0) return null;
  return playlist.episodes[at + offset] ?? null;
}

const nextInPlaylist = () => episodeAt(1);

function titleAt(offset: number): string {
  const episode = episodeAt(offset);
  return episode && playlist ? episodeTitle(playlist.series, episode) : "";
}

export const nextEpisodeTitle = () => titleAt(1);
export const previousEpisodeTitle = () => titleAt(-1);

function playAt(offset: number): boolean {
  const episode = episodeAt(offset);
  if (!episode || !playlist) return false;
  return playEpisode(playlist.series, episode, { keepOpen: true });
}

export const playNextEpisode = () => playAt(1);
export const playPreviousEpisode = () => playAt(-1);

/** Marks the player ended when a next episode exists; the player screens then offer it. */
export function promptNextEpisode(): boolean {
  if (!nextInPlaylist()) return false;
  appStore.getState().setPlayer({ ended: true, isPlaying: false });
  return true;
}

/** Test hook: a page as just loaded. */
export function resetSeriesPlaylist(): void {
  playlist = null;
}

// A session whose episode ends offers the next one through this.
followPlayback({ promptNextEpisode });
