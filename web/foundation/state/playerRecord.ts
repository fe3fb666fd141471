// The player record of the central state.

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
