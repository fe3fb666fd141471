// Where each field of the central state may be stored: on this device only, with the
// household's other devices too, or never. A new field fails the type check until it has a
// place here.
import type { AppData } from "../state/store";

type FieldPlace = "device" | "household" | "never";

/** The stored fields in the saved record's key order, then those never stored. */
const SAVED_FIELDS = {
  displayDensity: "device",
  playbackPreference: "device",
  audioLanguage: "household",
  subtitleLanguage: "household",
  seriesTracks: "household",
  tracksAt: "household",
  movieVersions: "household",
  seriesVersions: "household",
  seriesSeen: "household",
  replayKept: "household",
  viewers: "household",
  activeViewerId: "device",
  viewerData: "household",
  removedAccounts: "household",
  settingsAt: "household",
  catalogSort: "household",
  catalogFilters: "device",
  bufferSize: "device",
  stillWatchingHours: "device",
  startScreen: "device",
  groupQualities: "device",
  contentLanguages: "household",
  unlabelledCategories: "household",
  quickStartDone: "device",
  categoryPrefs: "household",
  parentalPin: "household",
  householdAccount: "household",
  profiles: "household",
  activeProfileId: "device",
  favorites: "household",
  history: "household",
  movieFavorites: "household",
  movieHistory: "household",
  seriesFavorites: "household",
  seriesHistory: "household",
  resumePositions: "household",
  watched: "household",
  locale: "device",
  source: "device",
  // Saved apart, as the imported list, while it is the source (see PLAYLIST_FIELDS).
  liveStreams: "device",
  liveCategories: "device",
  playlistOrigin: "device",

  view: "never",
  pictureMode: "never",
  accountInfo: "never",
  selectedCategoryId: "never",
  filteredStreams: "never",
  movieCategories: "never",
  selectedMovieCategoryId: "never",
  movies: "never",
  filteredMovies: "never",
  seriesCategories: "never",
  selectedSeriesCategoryId: "never",
  series: "never",
  filteredSeries: "never",
  epgData: "never",
  seriesNews: "never",
  player: "never",
} as const satisfies Record<keyof AppData, FieldPlace>;

/** The imported list's fields: saved as its own text, and only while it is the source. */
export const PLAYLIST_FIELDS = [
  "liveStreams",
  "liveCategories",
  "playlistOrigin",
] as const satisfies readonly (keyof AppData)[];

type Stored = {
  [K in keyof typeof SAVED_FIELDS]: (typeof SAVED_FIELDS)[K] extends "never" ? never : K;
}[keyof typeof SAVED_FIELDS];

/** A field of the saved record. */
export type SavedField = Exclude<Stored, (typeof PLAYLIST_FIELDS)[number]>;

/** The saved record's fields, in its key order. */
export const SAVED_RECORD_FIELDS = (Object.keys(SAVED_FIELDS) as (keyof AppData)[]).filter(
  (key): key is SavedField =>
    SAVED_FIELDS[key] !== "never" && !(PLAYLIST_FIELDS as readonly string[]).includes(key),
);
