// Small home states for the model's tests.
import type { LiveStream, Movie, Series } from "../../../catalog/types";
import type { ResumePosition } from "../../../catalog/records/resumeTypes";
import type { HomeInputs } from "../homeModel";
import type { HomeFilter } from "../homeTypes";
import { emptySnapshot } from "../snapshot";

export const SUB = "sub-1";
export const NOW = Date.UTC(2026, 5, 15, 12);
export const HOUR = 3_600_000;

export function openFilter(extra: Partial<HomeFilter> = {}): HomeFilter {
  const none = () => ({
    live: new Set<string>(),
    movies: new Set<string>(),
    series: new Set<string>(),
  });
  return { blocked: none(), languages: none(), kids: false, ...extra };
}

export const film = (id: number, extra: Partial<Movie> = {}): Movie => ({
  stream_id: id,
  name: `Film ${id}`,
  stream_type: "movie",
  category_id: "10",
  ...extra,
});

export const show = (id: number, extra: Partial<Series> = {}): Series => ({
  num: id,
  series_id: id,
  name: `Show ${id}`,
  category_id: "20",
  ...extra,
});

export const channel = (id: number, extra: Partial<LiveStream> = {}): LiveStream => ({
  stream_id: id,
  name: `Channel ${id}`,
  stream_type: "live",
  category_id: "1",
  ...extra,
});

export const resume = (at: number, extra: Partial<ResumePosition> = {}): ResumePosition => ({
  time: 600,
  duration: 3600,
  at,
  ...extra,
});

export function homeInputs(extra: Partial<HomeInputs> = {}): HomeInputs {
  return {
    source: "xtream",
    subscriptionId: SUB,
    movies: [],
    series: [],
    liveStreams: [],
    movieCategories: [],
    seriesCategories: [],
    resumePositions: {},
    watched: {},
    movieHistory: [],
    seriesHistory: [],
    history: [],
    favorites: [],
    seriesNews: {},
    snapshot: emptySnapshot(),
    filter: openFilter(),
    seasonDates: {},
    now: NOW,
    ...extra,
  };
}
