// The per-viewer resume records: where a film, an episode or a replay was left, and the
// languages chosen for a series.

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
