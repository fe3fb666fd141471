// What the home screen shows: its cards, shelves and the filter of the active viewer.
import type { LiveStream, Movie, Series } from "../../catalog/types";
import type { ReplayHistoryRow } from "../../catalog/records/replayResume";
import type { ResumePosition } from "../../catalog/records/resumeTypes";

export const HOME_ROW_MAX = 20;
export const HOME_TILE_ROW_MAX = 12;
export const LATEST_SERIES_WINDOW_MS = 365 * 24 * 60 * 60 * 1000;

export type HomeKind = "live" | "movies" | "series";

export interface HomeFilter {
  /** Hidden categories, and locked ones whenever a code is set, as if the lock were closed. */
  blocked: Readonly<Record<HomeKind, ReadonlySet<string>>>;
  /** What the content-language choice hides. */
  languages: Readonly<Record<HomeKind, ReadonlySet<string>>>;
  kids: boolean;
}

export interface MovieCard {
  kind: "movie";
  key: string;
  movie: Movie;
  versions: Movie[];
  position?: ResumePosition;
  watched: boolean;
  year?: number;
}

export interface SeriesCard {
  kind: "series";
  key: string;
  series: Series;
  watched: boolean;
  year?: number;
  news?: "episode" | "season";
  season?: number;
}

export interface EpisodeCard {
  kind: "episode";
  key: string;
  series: Series;
  episodeId: number;
  label?: string;
  position: ResumePosition;
}

export interface ReplayCard {
  kind: "replay";
  key: string;
  entry: ReplayHistoryRow;
}

export interface LiveCard {
  kind: "live";
  key: string;
  stream: LiveStream;
}

export type HomeCard = MovieCard | SeriesCard | EpisodeCard | ReplayCard | LiveCard;

export type HomeRowId =
  "history" | "favourites" | "recentChannels" | "newEpisodes" | "latestFilms" | "latestSeries";

export interface HomeRow {
  id: HomeRowId;
  cards: HomeCard[];
  tiles: boolean;
  /** Every card, for all shelves but the two latest-release ones. */
  count?: number;
}
