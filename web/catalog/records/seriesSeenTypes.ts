// What of a series a viewer has seen, for the news marks.

export interface SeriesSeenEntry {
  /** The series' last modification, seconds; a positive safe integer. */
  modified: number;
  seasons?: number;
  episodes?: number;
  /** Milliseconds; positive. */
  at: number;
  /** First sight of the series, no news yet. */
  baseline?: true;
}
