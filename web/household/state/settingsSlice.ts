// Settings of the device and of the household: language, view, display, playback,
// catalogue sort and filters, content languages, category preferences, parental code.
import type { StateCreator } from "zustand";
import { initialLocale, setPageLanguage } from "../../i18n/locale";
import { isWindowsHost } from "../../foundation/native/environment";
import type { CategoryPrefs, ParentalPin } from "../types";
import { findViewer } from "../viewers";
import { noCatalogFilter, type CatalogFilter } from "../../catalog/state/catalogSelection";
import { changed } from "../../foundation/state/update";
import type { CatalogSlice } from "../../catalog/state/catalogSlice";
import type { ViewersSlice } from "./viewersSlice";
import type {
  BufferSize,
  CatalogKind,
  CatalogSort,
  DisplayDensity,
  Locale,
  PictureMode,
  PlaybackPreference,
  StartScreen,
  StillWatchingHours,
  View,
} from "../../foundation/state/types";

interface SettingsFields {
  locale: Locale;
  view: View;
  displayDensity: DisplayDensity;
  playbackPreference: PlaybackPreference;
  pictureMode: PictureMode;
  bufferSize: BufferSize;
  stillWatchingHours: StillWatchingHours;
  startScreen: StartScreen;
  groupQualities: boolean;
  catalogFilters: Readonly<Record<CatalogKind, CatalogFilter>>;
  catalogSort: Readonly<Record<CatalogKind, CatalogSort>>;
  contentLanguages: string[] | null;
  unlabelledCategories: boolean;
  settingsAt: Readonly<{ languages: number; sort: number }>;
  categoryPrefs: Readonly<Record<string, CategoryPrefs>>;
  parentalPin: ParentalPin | null;
  quickStartDone: boolean;
}

interface SettingsActions {
  setDisplayDensity(density: DisplayDensity): void;
  setPlaybackPreference(preference: PlaybackPreference): void;
  setPictureMode(mode: PictureMode): void;
  setBufferSize(size: BufferSize): void;
  setStillWatchingHours(hours: StillWatchingHours): void;
  setStartScreen(screen: StartScreen): void;
  setGroupQualities(on: boolean): void;
  setCatalogFilter(kind: CatalogKind, filter: CatalogFilter): void;
  setCatalogSort(kind: CatalogKind, order: CatalogSort): void;
  setContentLanguages(languages: string[] | null, unlabelled: boolean): void;
  setCategoryPrefs(key: string, prefs: CategoryPrefs): void;
  setParentalPin(pin: ParentalPin | null): void;
  setQuickStartDone(done: boolean): void;
  setLocale(locale: Locale): void;
  setView(view: View): void;
}

export type SettingsSlice = SettingsFields & SettingsActions;

/** The desktop program starts live TV inside and films in mpv; elsewhere everything plays inside. */
export const defaultPlaybackPreference: PlaybackPreference = isWindowsHost ? "auto" : "integrated";

/** The settings that erasing local data puts back. */
export function clearableSettings() {
  return {
    quickStartDone: false,
    contentLanguages: null,
    unlabelledCategories: true,
    catalogSort: { movies: "provider", series: "provider" },
    catalogFilters: { movies: noCatalogFilter, series: noCatalogFilter },
    displayDensity: "auto",
    playbackPreference: defaultPlaybackPreference,
    settingsAt: { languages: 0, sort: 0 },
  } satisfies Partial<SettingsFields>;
}

function initialSettings(): SettingsFields {
  return {
    ...clearableSettings(),
    locale: initialLocale(),
    view: "home",
    pictureMode: "fit",
    bufferSize: "normal",
    stillWatchingHours: 3,
    startScreen: "usual",
    groupQualities: true,
    categoryPrefs: {},
    parentalPin: null,
  };
}

export const createSettingsSlice: StateCreator<
  SettingsSlice & ViewersSlice & CatalogSlice,
  [],
  [],
  SettingsSlice
> = (set, get) => {
  const field =
    <K extends keyof SettingsFields>(key: K) =>
    (value: SettingsFields[K]) =>
      set((s) => changed(s, { [key]: value } as Partial<SettingsFields>));

  return {
    ...initialSettings(),
    setDisplayDensity: field("displayDensity"),
    setPlaybackPreference: field("playbackPreference"),
    setPictureMode: field("pictureMode"),
    setBufferSize: field("bufferSize"),
    setStillWatchingHours: field("stillWatchingHours"),
    setStartScreen: field("startScreen"),
    setGroupQualities: field("groupQualities"),
    setParentalPin: field("parentalPin"),
    setQuickStartDone: field("quickStartDone"),
    setCatalogFilter: (kind, filter) =>
      set((s) =>
        s.catalogFilters[kind] === filter
          ? s
          : { catalogFilters: { ...s.catalogFilters, [kind]: filter } },
      ),
    setCatalogSort: (kind, order) =>
      set((s) =>
        s.catalogSort[kind] === order
          ? s
          : {
              catalogSort: { ...s.catalogSort, [kind]: order },
              settingsAt: { ...s.settingsAt, sort: Date.now() },
            },
      ),
    setContentLanguages: (languages, unlabelled) =>
      set((s) => {
        if (findViewer(s)?.kids) return s;
        if (s.contentLanguages === languages && s.unlabelledCategories === unlabelled) return s;
        return {
          contentLanguages: languages,
          unlabelledCategories: unlabelled,
          settingsAt: { ...s.settingsAt, languages: Date.now() },
        };
      }),
    setCategoryPrefs: (key, prefs) =>
      set((s) =>
        s.categoryPrefs[key] === prefs
          ? s
          : { categoryPrefs: { ...s.categoryPrefs, [key]: prefs } },
      ),
    setLocale: (locale) => {
      setPageLanguage(locale);
      set((s) => changed(s, { locale }));
    },
    setView: (view) => {
      set((s) => changed(s, { view }));
      if (view === "live" && get().selectedCategoryId === "kept") get().setSelectedCategoryId(null);
    },
  };
};
