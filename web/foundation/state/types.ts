// Value types of the central state's settings.
export type { Locale } from "../../i18n/locale";

export type View = "home" | "live" | "replay" | "movies" | "series" | "search" | "settings";
export type Source = "xtream" | "m3u" | null;
export type DisplayDensity = "compact" | "auto" | "large" | "xlarge";
export type PlaybackPreference = "auto" | "integrated" | "external";
export type PictureMode = "fit" | "fill" | "stretch";
export type BufferSize = "low" | "normal" | "large" | "xlarge";
export type StillWatchingHours = 0 | 2 | 3 | 4;
export type StartScreen = "usual" | "lastChannel";
export type CatalogSort = "provider" | "added" | "release" | "name" | "rating";
export type CatalogKind = "movies" | "series";
export type SeriesNewsKind = "episode" | "season";
export type SeriesNews = Readonly<Record<string, SeriesNewsKind>>;
