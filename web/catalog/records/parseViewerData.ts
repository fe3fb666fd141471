// The 16 per-viewer fields read back from a saved or synced record, each validated and capped.
import { parseRememberedVersions } from "../rememberedVersions";
import { mergeSeriesSeen } from "./seriesSeen";
import { parseSeriesSeenEntry } from "./seriesSeenEntry";
import type { ViewerData } from "./viewerData";
import { parseKeptReplays } from "./parseKeptReplays";
import type { SeriesSeenEntry } from "./seriesSeenTypes";
import type { ResumePosition, SeriesTrackChoice } from "./resumeTypes";
import { MAX_HISTORY } from "../state/viewerListsSlice";
import { MAX_RESUME_POSITIONS, MAX_WATCHED } from "../state/resumePositions";
import {
  finiteOr,
  isFiniteNumber,
  isPlainObject,
  lastEntries,
} from "../../foundation/persistence/fields";

const KEY_MAX = 150;
const MIN_RESUME_S = 30;
const DEVICE_MAX = 60;
const TITLE_MAX = 200;
const MAX_SERIES_TRACKS = 200;
const LANGUAGE = /^[a-z]{2}$/;
const SERIES_TRACK_KEY = /^s\d+$/;
const SERIES_SEEN_KEY = /^[^:]+:\d+$/;

/** Non-negative safe integers, duplicates dropped (first kept), at most `max`. */
export function parseIdList(value: unknown, max = Infinity): number[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<number>();
  const out: number[] = [];
  for (const id of value) {
    if (out.length >= max) break;
    if (!Number.isSafeInteger(id) || id < 0 || seen.has(id)) continue;
    seen.add(id);
    out.push(id);
  }
  return out;
}

function parseResumeEntry(key: string, value: unknown): ResumePosition | undefined {
  if (key.length > KEY_MAX || !isPlainObject(value)) return undefined;
  const { time, duration, at, device, series, season, episode, title } = value;
  if (!isFiniteNumber(time) || !isFiniteNumber(duration) || !isFiniteNumber(at)) return undefined;
  if (time < MIN_RESUME_S || duration <= time) return undefined;
  const entry: ResumePosition = { time, duration, at };
  if (typeof device === "string") entry.device = device.slice(0, DEVICE_MAX);
  if (Number.isSafeInteger(series)) entry.series = series as number;
  if (Number.isSafeInteger(season) && Number.isSafeInteger(episode)) {
    entry.season = season as number;
    entry.episode = episode as number;
  }
  if (typeof title === "string" && title !== "") entry.title = title.slice(0, TITLE_MAX);
  return entry;
}

function parseResumePositions(value: unknown): Record<string, ResumePosition> {
  return lastEntries(value, MAX_RESUME_POSITIONS, parseResumeEntry);
}

function parseWatched(value: unknown): Record<string, number> {
  return lastEntries(value, MAX_WATCHED, (key, at) =>
    key.length <= KEY_MAX && isFiniteNumber(at) ? at : undefined,
  );
}

/** Two lower-case letters or "orig"; else null. */
export function parseTrackLanguage(value: unknown): string | null {
  return typeof value === "string" && (LANGUAGE.test(value) || value === "orig") ? value : null;
}

export function parseSubtitleLanguage(value: unknown): string | null {
  return typeof value === "string" && (LANGUAGE.test(value) || value === "auto") ? value : null;
}

export function parseSeriesTracks(value: unknown): Record<string, SeriesTrackChoice> {
  return lastEntries(value, MAX_SERIES_TRACKS, (key, entry) => {
    if (!SERIES_TRACK_KEY.test(key) || !isPlainObject(entry)) return undefined;
    const choice: SeriesTrackChoice = {};
    if (typeof entry.audio === "string" && LANGUAGE.test(entry.audio)) choice.audio = entry.audio;
    if (
      entry.subtitles === null ||
      (typeof entry.subtitles === "string" && LANGUAGE.test(entry.subtitles))
    ) {
      choice.subtitles = entry.subtitles;
    }
    return choice;
  });
}

function parseSeriesSeen(value: unknown): Record<string, SeriesSeenEntry> {
  const entries = lastEntries(value, Infinity, (key, entry) =>
    key.length <= KEY_MAX && SERIES_SEEN_KEY.test(key)
      ? (parseSeriesSeenEntry(entry) ?? undefined)
      : undefined,
  );
  return mergeSeriesSeen({}, entries);
}

/** A viewer's data from a record; what is missing or invalid takes its empty value. */
export function parseViewerData(record: unknown): ViewerData {
  const r = isPlainObject(record) ? record : {};
  // In the order of `viewerDataKeys`, so a restored viewer writes the text it was read from.
  return {
    resumePositions: parseResumePositions(r.resumePositions),
    watched: parseWatched(r.watched),
    favorites: parseIdList(r.favorites),
    history: parseIdList(r.history, MAX_HISTORY),
    movieFavorites: parseIdList(r.movieFavorites),
    movieHistory: parseIdList(r.movieHistory, MAX_HISTORY),
    seriesFavorites: parseIdList(r.seriesFavorites),
    seriesHistory: parseIdList(r.seriesHistory, MAX_HISTORY),
    audioLanguage: parseTrackLanguage(r.audioLanguage),
    subtitleLanguage: parseSubtitleLanguage(r.subtitleLanguage),
    seriesTracks: parseSeriesTracks(r.seriesTracks),
    tracksAt: finiteOr(r.tracksAt, 0),
    movieVersions: parseRememberedVersions(r.movieVersions),
    seriesVersions: parseRememberedVersions(r.seriesVersions),
    seriesSeen: parseSeriesSeen(r.seriesSeen),
    replayKept: parseKeptReplays(r.replayKept),
  };
}
