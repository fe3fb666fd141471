// The personal data of one viewer: at the top level of the central state for the
// active viewer, parked under its id in `viewerData` for the others.
import type { KeptReplay } from "./keptReplays";
import type { SeriesSeenEntry } from "./seriesSeenTypes";
import type { RememberedVersions } from "../rememberedVersions";
import type { ResumePosition, SeriesTrackChoice } from "./resumeTypes";

export interface ViewerData {
  resumePositions: Record<string, ResumePosition>;
  watched: Record<string, number>;
  favorites: number[];
  history: number[];
  movieFavorites: number[];
  movieHistory: number[];
  seriesFavorites: number[];
  seriesHistory: number[];
  /** Two-letter code, "orig", or null for the interface language. */
  audioLanguage: string | null;
  /** Two-letter code, "auto", or null for none. */
  subtitleLanguage: string | null;
  seriesTracks: Record<string, SeriesTrackChoice>;
  tracksAt: number;
  movieVersions: RememberedVersions;
  seriesVersions: RememberedVersions;
  seriesSeen: Record<string, SeriesSeenEntry>;
  replayKept: Record<string, KeptReplay>;
}

export const viewerDataKeys = [
  "resumePositions",
  "watched",
  "favorites",
  "history",
  "movieFavorites",
  "movieHistory",
  "seriesFavorites",
  "seriesHistory",
  "audioLanguage",
  "subtitleLanguage",
  "seriesTracks",
  "tracksAt",
  "movieVersions",
  "seriesVersions",
  "seriesSeen",
  "replayKept",
] as const satisfies readonly (keyof ViewerData)[];

export function emptyViewerData(): ViewerData {
  return {
    resumePositions: {},
    watched: {},
    favorites: [],
    history: [],
    movieFavorites: [],
    movieHistory: [],
    seriesFavorites: [],
    seriesHistory: [],
    audioLanguage: null,
    subtitleLanguage: null,
    seriesTracks: {},
    tracksAt: 0,
    movieVersions: {},
    seriesVersions: {},
    seriesSeen: {},
    replayKept: {},
  };
}

export function pickViewerData(state: ViewerData): ViewerData {
  const data = {} as Record<keyof ViewerData, unknown>;
  for (const key of viewerDataKeys) data[key] = state[key];
  return data as ViewerData;
}
