// The saved form of the central state: one JSON object, keys in a fixed order, absent
// values left out. Passwords are still clear here; they are protected only for the file.
import type { Category, LiveStream } from "../../catalog/types";
import type { AppData } from "../state/store";

export const SAVED_STATE_VERSION = 1;

/** The saved record without `playlist`, and the imported list's JSON text when there is one. */
export interface SavedParts {
  record: Record<string, unknown>;
  head: string;
  playlist?: string;
}

export function savedStateRecord(s: AppData): Record<string, unknown> {
  return {
    version: SAVED_STATE_VERSION,
    displayDensity: s.displayDensity,
    playbackPreference: s.playbackPreference,
    playbackChosen: true,
    audioLanguage: s.audioLanguage,
    subtitleLanguage: s.subtitleLanguage,
    seriesTracks: s.seriesTracks,
    tracksAt: s.tracksAt,
    movieVersions: s.movieVersions,
    seriesVersions: s.seriesVersions,
    seriesSeen: s.seriesSeen,
    replayKept: s.replayKept,
    viewers: s.viewers,
    activeViewerId: s.activeViewerId,
    viewerData: s.viewerData,
    removedAccounts: s.removedAccounts,
    settingsAt: s.settingsAt,
    catalogSort: s.catalogSort,
    catalogFilters: s.catalogFilters,
    bufferSize: s.bufferSize,
    stillWatchingHours: s.stillWatchingHours,
    startScreen: s.startScreen,
    groupQualities: s.groupQualities,
    contentLanguages: s.contentLanguages,
    unlabelledCategories: s.unlabelledCategories,
    quickStartDone: s.quickStartDone,
    categoryPrefs: s.categoryPrefs,
    parentalPin: s.parentalPin,
    householdAccount: s.householdAccount,
    profiles: s.profiles,
    activeProfileId: s.activeProfileId,
    favorites: s.favorites,
    history: s.history,
    movieFavorites: s.movieFavorites,
    movieHistory: s.movieHistory,
    seriesFavorites: s.seriesFavorites,
    seriesHistory: s.seriesHistory,
    resumePositions: s.resumePositions,
    watched: s.watched,
    locale: s.locale,
    source: s.source,
  };
}

// An imported list can hold hundreds of thousands of channels: its text is made once per list.
const playlistTexts = new WeakMap<
  readonly LiveStream[],
  { categories: readonly Category[]; text: string }
>();

function playlistText(streams: LiveStream[], categories: Category[]): string {
  const cached = playlistTexts.get(streams);
  if (cached && cached.categories === categories) return cached.text;
  const text = JSON.stringify({ streams, categories });
  playlistTexts.set(streams, { categories, text });
  return text;
}

export function savedStateParts(s: AppData): SavedParts {
  const record = savedStateRecord(s);
  const head = JSON.stringify(record);
  if (s.source !== "m3u") return { record, head };
  return { record, head, playlist: playlistText(s.liveStreams, s.liveCategories) };
}

/** The record's text with `playlist` (a JSON text, or a protected one) as its last key. */
export function joinSavedText(head: string, playlistJson?: string): string {
  return playlistJson === undefined ? head : `${head.slice(0, -1)},"playlist":${playlistJson}}`;
}

export function sameParts(a: SavedParts | null, b: SavedParts): boolean {
  return a !== null && a.head === b.head && a.playlist === b.playlist;
}

export function serializeSavedState(s: AppData): string {
  const parts = savedStateParts(s);
  return joinSavedText(parts.head, parts.playlist);
}
