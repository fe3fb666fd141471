// Applying a saved state to the central state. Every field is validated and every list
// capped, so a damaged, foreign or old record never gives a state the actions could not.
import { parseCatalogFilter } from "../../catalog/catalogFilter";
import { isBufferSize } from "../../player/playbackSettings";
import { normalizeViewers } from "../../household/normalizeViewers";
import type { ViewerData } from "../../catalog/records/viewerData";
import { mainViewerId } from "../../household/viewers";
import { compactDensityAllowed, validDisplayDensity } from "../../foundation/display/density";
import { appStore } from "../state/store";
import type {
  CatalogKind,
  CatalogSort,
  Locale,
  StartScreen,
  StillWatchingHours,
} from "../../foundation/state/types";
import { finiteOr, isPlainObject } from "../../foundation/persistence/fields";
import {
  parseCategoryPrefsMap,
  parseHouseholdAccount,
  parseParentalPin,
  parseRemovedAccounts,
} from "../../household/householdRecords";
import type { SavedField } from "./savedFields";
import { SAVED_STATE_VERSION } from "./serialize";
import { parsePlaylist, parseProfiles } from "./sources";
import { parseViewerData } from "../../catalog/records/parseViewerData";

const PREFERENCES = new Set(["integrated", "external", "auto"]);
const STILL_WATCHING = new Set<StillWatchingHours>([0, 2, 3, 4]);
const START_SCREENS = new Set<StartScreen>(["usual", "lastChannel"]);
const SORTS = new Set<CatalogSort>(["provider", "added", "release", "name", "rating"]);
const LOCALES = new Set<Locale>(["fr", "de", "en", "it"]);
const KINDS: readonly CatalogKind[] = ["movies", "series"];
const CONTENT_LANGUAGE = /^(?:x-)?[a-z0-9]{2,3}$/;
const MAX_CONTENT_LANGUAGES = 30;

const member = <T>(set: ReadonlySet<T>, value: unknown): value is T => set.has(value as T);

function parseContentLanguages(value: unknown[]): string[] {
  const out: string[] = [];
  for (const code of value) {
    if (out.length >= MAX_CONTENT_LANGUAGES) break;
    if (typeof code === "string" && CONTENT_LANGUAGE.test(code)) out.push(code);
  }
  return out;
}

function restoreViewers(saved: Record<string, unknown>): void {
  const viewers = normalizeViewers(saved.viewers);
  const live = (id: unknown) => viewers.some((v) => v.id === id && !v.deleted);
  const activeViewerId =
    typeof saved.activeViewerId === "string" && live(saved.activeViewerId)
      ? saved.activeViewerId
      : mainViewerId;
  const viewerData: Record<string, ViewerData> = {};
  const savedData = isPlainObject(saved.viewerData) ? saved.viewerData : {};
  for (const viewer of viewers) {
    if (viewer.deleted || viewer.id === activeViewerId || !Object.hasOwn(savedData, viewer.id))
      continue;
    viewerData[viewer.id] = parseViewerData(savedData[viewer.id]);
  }
  appStore.setState({ viewers, activeViewerId, viewerData });
}

function restoreSettings(saved: Record<string, unknown>): void {
  const s = appStore.getState();
  s.setDisplayDensity(validDisplayDensity(saved.displayDensity, compactDensityAllowed()));
  const preference = saved.playbackPreference;
  if (
    member(PREFERENCES, preference) &&
    (saved.playbackChosen === true || preference !== "integrated")
  ) {
    s.setPlaybackPreference(preference as "integrated" | "external" | "auto");
  }
  if (isBufferSize(saved.bufferSize)) s.setBufferSize(saved.bufferSize);
  if (member(STILL_WATCHING, saved.stillWatchingHours))
    s.setStillWatchingHours(saved.stillWatchingHours);
  if (member(START_SCREENS, saved.startScreen)) s.setStartScreen(saved.startScreen);
  if (typeof saved.groupQualities === "boolean") s.setGroupQualities(saved.groupQualities);

  if (isPlainObject(saved.catalogSort)) {
    for (const kind of KINDS) {
      const order = saved.catalogSort[kind];
      if (member(SORTS, order)) s.setCatalogSort(kind, order);
    }
  }
  if (isPlainObject(saved.catalogFilters)) {
    for (const kind of KINDS) {
      const filter = parseCatalogFilter(saved.catalogFilters[kind]);
      if (Object.keys(filter).length > 0) s.setCatalogFilter(kind, filter);
    }
  }
  // Set directly: the action ignores a kids viewer, and the household's choice must survive one.
  const languages = saved.contentLanguages;
  if (Array.isArray(languages) || languages === null) {
    appStore.setState({
      contentLanguages: languages === null ? null : parseContentLanguages(languages),
      unlabelledCategories: saved.unlabelledCategories !== false,
    });
  }
  const settingsAt = isPlainObject(saved.settingsAt) ? saved.settingsAt : {};
  appStore.setState({
    settingsAt: {
      languages: finiteOr(settingsAt.languages, 0),
      sort: finiteOr(settingsAt.sort, 0),
    },
    removedAccounts: parseRemovedAccounts(saved.removedAccounts),
    householdAccount: parseHouseholdAccount(saved.householdAccount),
  });
  s.setQuickStartDone(
    saved.quickStartDone === true ||
      (saved.quickStartDone === undefined &&
        typeof saved.source === "string" &&
        saved.source !== "demo"),
  );
  const categoryPrefs = parseCategoryPrefsMap(saved.categoryPrefs);
  if (categoryPrefs) appStore.setState({ categoryPrefs });
  const pin = parseParentalPin(saved.parentalPin);
  if (pin) s.setParentalPin(pin);
  if (member(LOCALES, saved.locale)) s.setLocale(saved.locale);
}

function restoreProfiles(saved: Record<string, unknown>): void {
  const s = appStore.getState();
  s.setProfiles(parseProfiles(saved.profiles));
  s.setActiveProfile(typeof saved.activeProfileId === "string" ? saved.activeProfileId : null);
}

function restoreViewerData(saved: Record<string, unknown>): void {
  appStore.getState().applySyncPatch(parseViewerData(saved));
}

function restoreSource(saved: Record<string, unknown>): void {
  if (saved.source !== "m3u") return;
  const playlist = parsePlaylist(saved.playlist);
  if (playlist)
    appStore.getState().importPlaylist(playlist.streams, playlist.categories, playlist.origin);
}

/** The steps of a restore, in their order: each reads and checks its own fields. */
const STEPS = [restoreProfiles, restoreViewers, restoreViewerData, restoreSettings, restoreSource];

/** The step that checks each saved field's value; a new field needs one. */
const CHECKED_BY: Record<SavedField, (typeof STEPS)[number]> = {
  profiles: restoreProfiles,
  activeProfileId: restoreProfiles,
  viewers: restoreViewers,
  activeViewerId: restoreViewers,
  viewerData: restoreViewers,
  audioLanguage: restoreViewerData,
  subtitleLanguage: restoreViewerData,
  seriesTracks: restoreViewerData,
  tracksAt: restoreViewerData,
  movieVersions: restoreViewerData,
  seriesVersions: restoreViewerData,
  seriesSeen: restoreViewerData,
  replayKept: restoreViewerData,
  favorites: restoreViewerData,
  history: restoreViewerData,
  movieFavorites: restoreViewerData,
  movieHistory: restoreViewerData,
  seriesFavorites: restoreViewerData,
  seriesHistory: restoreViewerData,
  resumePositions: restoreViewerData,
  watched: restoreViewerData,
  displayDensity: restoreSettings,
  playbackPreference: restoreSettings,
  bufferSize: restoreSettings,
  stillWatchingHours: restoreSettings,
  startScreen: restoreSettings,
  groupQualities: restoreSettings,
  catalogSort: restoreSettings,
  catalogFilters: restoreSettings,
  contentLanguages: restoreSettings,
  unlabelledCategories: restoreSettings,
  settingsAt: restoreSettings,
  removedAccounts: restoreSettings,
  householdAccount: restoreSettings,
  quickStartDone: restoreSettings,
  categoryPrefs: restoreSettings,
  parentalPin: restoreSettings,
  locale: restoreSettings,
  source: restoreSource,
};
const CHECKING = new Set(Object.values(CHECKED_BY));

/** Applies a saved state (its text or the parsed record) to the central state. */
export function restoreSavedState(saved: unknown): void {
  const record: unknown = typeof saved === "string" ? JSON.parse(saved) : saved;
  if (!isPlainObject(record)) throw new Error("Invalid saved state");
  if (record.version !== undefined && record.version !== SAVED_STATE_VERSION) {
    throw new Error("Unsupported saved state");
  }
  for (const step of STEPS) if (CHECKING.has(step)) step(record);
}
