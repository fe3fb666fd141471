// Stand-in: the playback gates, the language rules, the mpv cache length and the catch-up
// minute alignment, until their own modules land; each keeps its final
// name and signature, so callers switch by changing this file's imports only.
import { appStore } from "../app/state/store";
import type { BufferSize } from "./playbackSettings";

/** Stand-in: with no gate registered every start is admitted at once. */
export function checkPlaybackGates(): true | Promise<boolean> {
  return true;
}

/** Stand-in: no gate to tell. */
export function releasePlaybackGates(): void {}

/** Stand-in: no gate takes a failure over. */
export function offerFailureToGates(_error: unknown, _playbackId: string): boolean {
  return false;
}

export interface TrackChoice {
  audio: string | null;
  subtitles: string | null;
  subtitlesIfForeign: boolean;
}

/** Stand-in: the viewer's preferences, the series' remembered choice first. */
export function trackChoice(seriesId?: number, _movieId?: number): TrackChoice {
  const s = appStore.getState();
  const remembered = seriesId === undefined ? undefined : s.seriesTracks[`s${seriesId}`];
  const preferred =
    s.audioLanguage === null || s.audioLanguage === "orig" ? s.locale : s.audioLanguage;
  const audio = remembered?.audio ?? (s.audioLanguage === "orig" ? null : preferred);
  const preferredSubs = s.subtitleLanguage === "auto" ? preferred : s.subtitleLanguage;
  const has = remembered !== undefined && Object.hasOwn(remembered, "subtitles");
  return {
    audio,
    subtitles: has ? (remembered.subtitles ?? null) : preferredSubs,
    subtitlesIfForeign: !has && s.subtitleLanguage === "auto",
  };
}

/** Stand-in: the code alone. */
export function mpvLanguageList(code: string): string {
  return code;
}

/** Stand-in: two letters, lower case, or null. */
export function toLanguageCode(text: string | null | undefined): string | null {
  if (typeof text !== "string" || text === "") return null;
  const code = text.toLowerCase().split(/[-_]/)[0];
  return /^[a-z]{2}$/.test(code) ? code : null;
}

/** Stand-in: remembering a series' languages waits for its module. */
export function rememberSeriesTracks(
  _seriesId: number | undefined,
  _patch: { audio?: string | null; subtitles?: string | null },
): void {}

const MPV_CACHE: Record<BufferSize, number> = { low: 5, normal: 10, large: 60, xlarge: 120 };

/** Stand-in: mpv's cache length of a buffer size. */
export function mpvCacheSecs(size: BufferSize): number {
  return MPV_CACHE[size] ?? 10;
}

/** Stand-in: the whole minute at or before the wanted position in a programme. */
export function alignCatchUpStart(
  start: number,
  stop: number,
  wanted = 0,
): { begin: number; offset: number } {
  const counted = wanted > 0 && start + wanted < stop ? wanted : 0;
  const begin = Math.floor((start + counted) / 60) * 60;
  return { begin, offset: begin - start };
}
