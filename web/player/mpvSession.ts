// The one external playback the page follows: its identifier, what mpv last reported of it,
// and the two listeners of mpv's events, registered once and kept.
import { listenEvent } from "../foundation/native/events";
import { appStore } from "../household/state/store";
import { baseTexts } from "../i18n/base";
import { offerFailureToGates, releasePlaybackGates } from "../household/playbackGates";
import { rememberSeriesTracks, toLanguageCode } from "./trackLanguages";
import type { ProgressCallback } from "./resume";

const MPV_PROGRESS_EVENT = "mpv-progress";
const MPV_ENDED_EVENT = "mpv-ended";
/** An episode that stopped this close to its end counts as ended. */
const END_MARGIN_S = 35;

interface Tracks {
  audio: string | null;
  subtitles: string | null;
}

interface ExternalItem {
  playbackId: string;
  progress: ProgressCallback | null;
  seriesId: number | undefined;
}

let currentPlaybackId: string | null = null;
let externalProgress: ProgressCallback | null = null;
let externalSeriesId: number | undefined;
let lastMpvProgress: { time: number; duration: number } | null = null;
let lastMpvTracks: Tracks | null = null;
let progressListener: Promise<unknown> | null = null;
let endedListener: Promise<unknown> | null = null;

export function currentExternalPlayback(): string | null {
  return currentPlaybackId;
}

/** Makes this the external playback; events of any other identifier are ignored from now on. */
export function beginExternalPlayback(item: ExternalItem): void {
  currentPlaybackId = item.playbackId;
  externalProgress = item.progress;
  externalSeriesId = item.seriesId;
  lastMpvProgress = null;
  lastMpvTracks = null;
}

export function forgetExternalPlayback(): void {
  currentPlaybackId = null;
}

export const launchErrorText = () => baseTexts(appStore.getState().locale).player.launchError;

export function showLaunchError(): void {
  appStore.getState().setPlayer({ isLoading: false, isPlaying: false, error: launchErrorText() });
}

interface ProgressPayload {
  playbackId?: unknown;
  time?: unknown;
  duration?: unknown;
  audio?: unknown;
  subtitles?: unknown;
}

const languageOf = (value: unknown) => toLanguageCode(typeof value === "string" ? value : null);

function onMpvProgress(payload: ProgressPayload | null | undefined): void {
  if (!payload || payload.playbackId !== currentPlaybackId || currentPlaybackId === null) return;
  const { time, duration } = payload;
  if (typeof time !== "number" || !Number.isFinite(time)) return;
  const length = typeof duration === "number" && Number.isFinite(duration) ? duration : 0;
  lastMpvProgress = { time, duration: length };
  const tracks: Tracks = {
    audio: languageOf(payload.audio),
    subtitles: languageOf(payload.subtitles),
  };
  // The first report is only the baseline: what the user changes in mpv afterwards is remembered.
  if (lastMpvTracks) {
    const patch: { audio?: string; subtitles?: string | null } = {};
    if (tracks.audio !== lastMpvTracks.audio && tracks.audio !== null) patch.audio = tracks.audio;
    if (tracks.subtitles !== lastMpvTracks.subtitles) patch.subtitles = tracks.subtitles;
    if (Object.keys(patch).length > 0) rememberSeriesTracks(externalSeriesId, patch);
  }
  lastMpvTracks = tracks;
  externalProgress?.(time, length);
}

function onMpvEnded(payload: { playbackId?: unknown; failed?: unknown } | null): void {
  if (!payload || payload.playbackId !== currentPlaybackId || currentPlaybackId === null) return;
  const playbackId = currentPlaybackId;
  currentPlaybackId = null;
  const failed = payload.failed === true;
  if (failed && offerFailureToGates(null, playbackId)) return;
  releasePlaybackGates();
  const reached =
    !failed &&
    lastMpvProgress !== null &&
    lastMpvProgress.duration > 0 &&
    lastMpvProgress.time >= lastMpvProgress.duration - END_MARGIN_S;
  const episode = appStore.getState().player.episodeId !== undefined;
  appStore.getState().setPlayer({
    isLoading: false,
    isPlaying: false,
    error: failed ? launchErrorText() : null,
    ended: reached && episode ? true : undefined,
    // Nothing plays any more, which is what the search indexes and the new-episode checks wait
    // for; after a failure the item stays beside its error.
    url: null,
  });
}

function register(
  event: string,
  handler: (payload: never) => void,
  slot: () => Promise<unknown> | null,
  keep: (p: Promise<unknown> | null) => void,
): Promise<unknown> {
  const existing = slot();
  if (existing) return existing;
  const made = listenEvent(event, (e) => handler(e.payload as never));
  keep(made);
  // A failed registration is forgotten, so the next external start tries again.
  made.catch(() => {
    if (slot() === made) keep(null);
  });
  return made;
}

export function ensureEndedListener(): Promise<unknown> {
  return register(
    MPV_ENDED_EVENT,
    onMpvEnded,
    () => endedListener,
    (p) => (endedListener = p),
  );
}

export function ensureProgressListener(): Promise<unknown> {
  return register(
    MPV_PROGRESS_EVENT,
    onMpvProgress,
    () => progressListener,
    (p) => (progressListener = p),
  );
}

/** Test hook: a page as just loaded. */
export function resetMpvSession(): void {
  currentPlaybackId = null;
  externalProgress = null;
  externalSeriesId = undefined;
  lastMpvProgress = null;
  lastMpvTracks = null;
  progressListener = null;
  endedListener = null;
}
