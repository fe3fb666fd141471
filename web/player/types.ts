// The player record of the central state and the per-viewer resume records.

type PlayerMode = "external" | "integrated";

/** The catch-up programme being played; times in seconds. */
export interface PlayingReplay {
  title: string;
  start: number;
  stop: number;
  offset: number;
  delayed?: boolean;
  [field: string]: unknown;
}

export interface PlayerState {
  /** Address in the external format; null when nothing plays. */
  url: string | null;
  /** Address in the integrated format, when it differs. */
  embeddedUrl?: string;
  mode?: PlayerMode;
  /** One per playback start. */
  sessionId?: string;
  error: string | null;
  ended?: boolean;
  minimized?: boolean;
  title: string;
  channelId?: number;
  movieId?: number;
  seriesId?: number;
  episodeId?: number;
  episodeSeason?: number;
  episodeNumber?: number;
  /** Seconds. */
  resumeAt?: number;
  notice?: string;
  replay?: PlayingReplay;
  isLoading: boolean;
  isPlaying: boolean;
}

/** "<subscription id>:<movie|episode|replay>:<id>". */
export type ResumeKey = string;

export interface ResumePosition {
  /** Seconds, at least 30. */
  time: number;
  /** Seconds. */
  duration: number;
  /** Milliseconds of the last save. */
  at: number;
  /** Name of the device that played it (household sync). */
  device?: string;
  series?: number;
  season?: number;
  episode?: number;
  /** Replays only. */
  title?: string;
}

/** The languages in use for one series ("s<series id>"). */
export interface SeriesTrackChoice {
  audio?: string;
  subtitles?: string | null;
}
