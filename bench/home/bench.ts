// The home shelves and hero over a generated catalogue of 60,000 channels, 150,000 films and
// 30,000 series: the page-thread steps, timed one by one. Goal: none over 50 ms once the lists
// are in. Figures only, never a pass or fail.
// The screens read the central store, which the program assembles at its start.
import "../../web/app/state/store";
import { createCatalogue } from "../../tools/provider/catalogue.js";
import { releaseYearsInSlices } from "../../web/catalog/releaseYear";
import type { Category, LiveStream, Movie, Series } from "../../web/catalog/types";
import { groupMovieVersions, groupSeriesVersions } from "../../web/catalog/versionGroups";
import {
  channelId,
  computeHome,
  homeLookupInSlices,
  movieId,
  seriesId,
  type HomeInputs,
  type HomeMemo,
} from "../../web/library/home/homeModel";
import type { HomeFilter } from "../../web/library/home/homeTypes";
import {
  emptySnapshot,
  sanitiseSnapshot,
  serialiseSnapshot,
  snapshotItems,
} from "../../web/library/home/snapshot";

const SIZES = { live: 60_000, movies: 150_000, series: 30_000 };

function timed<T>(figures: Record<string, number>, label: string, run: () => T): T {
  const start = performance.now();
  const value = run();
  figures[label] = Math.round((performance.now() - start) * 10) / 10;
  return value;
}

const none = () => ({
  live: new Set<string>(),
  movies: new Set<string>(),
  series: new Set<string>(),
});

/** Runs a step in slices as the page does; its longest slice, ms. */
async function longestSlice(step: (pause: () => Promise<void>) => Promise<void>): Promise<number> {
  let longest = 0;
  let since = performance.now();
  await step(async () => {
    longest = Math.max(longest, performance.now() - since);
    await new Promise((resolve) => setTimeout(resolve, 0));
    since = performance.now();
  });
  return Math.round(Math.max(longest, performance.now() - since) * 10) / 10;
}

export async function runBench(): Promise<string> {
  const c = createCatalogue({ seed: 5, ...SIZES });
  const movies = Array.from({ length: SIZES.movies }, (_, i) => c.movie(i)) as unknown as Movie[];
  const series = Array.from({ length: SIZES.series }, (_, i) => c.series(i)) as unknown as Series[];
  const live = Array.from({ length: SIZES.live }, (_, i) =>
    c.liveStream(i),
  ) as unknown as LiveStream[];
  const now = Date.now();
  const resume: HomeInputs["resumePositions"] = {};
  for (let i = 0; i < 40; i++)
    resume[`s:movie:${movies[i * 997].stream_id}`] = {
      time: 600,
      duration: 5400,
      at: now - i * 60_000,
    };
  const filter: HomeFilter = {
    blocked: none(),
    languages: none(),
    kids: false,
  };
  const base: HomeInputs = {
    source: "xtream",
    subscriptionId: "s",
    movies,
    series,
    liveStreams: live,
    movieCategories: c.movieCategories as unknown as Category[],
    seriesCategories: c.seriesCategories as unknown as Category[],
    resumePositions: resume,
    watched: {},
    movieHistory: movies.slice(0, 20).map((m) => m.stream_id),
    seriesHistory: series.slice(0, 20).map((s) => s.series_id),
    history: live.slice(0, 20).map((l) => l.stream_id),
    favorites: live.slice(20, 35).map((l) => l.stream_id),
    seriesNews: {},
    snapshot: emptySnapshot(),
    filter,
    seasonDates: {},
    now,
  };
  const figures: Record<string, number> = {};
  // The loader installs the worker's groups; here they are made once, outside the figures.
  groupMovieVersions(base.movies, base.movieCategories);
  groupSeriesVersions(base.series, base.seriesCategories);
  // The page reads the years of a long list and indexes it in slices before its shelves use it.
  const going = () => false;
  figures["release years and index of the films, longest slice (ms, goal ≤ 50)"] = Math.max(
    await longestSlice((pause) => releaseYearsInSlices(movies, now, going, pause)),
    await longestSlice((pause) => homeLookupInSlices(movies, movieId, going, pause)),
  );
  figures["release years and index of the series, longest slice (ms, goal ≤ 50)"] = Math.max(
    await longestSlice((pause) => releaseYearsInSlices(series, now, going, pause)),
    await longestSlice((pause) => homeLookupInSlices(series, seriesId, going, pause)),
  );
  figures["index of the channels, longest slice (ms, goal ≤ 50)"] = await longestSlice((pause) =>
    homeLookupInSlices(live, channelId, going, pause),
  );
  const memo: HomeMemo = new Map();
  const model = timed(
    figures,
    "first choice of the latest releases: shelves and hero, lists prepared (ms, goal ≤ 50)",
    () => computeHome(base, memo),
  );
  timed(figures, "again after a new resume position (ms)", () =>
    computeHome(
      {
        ...base,
        resumePositions: {
          ...resume,
          "s:movie:1": { time: 60, duration: 100, at: now },
        },
      },
      memo,
    ),
  );
  const items = timed(figures, "snapshot items of the shelves (ms)", () =>
    snapshotItems(
      {
        films: model.rows.flatMap((r) =>
          r.cards.flatMap((k) => (k.kind === "movie" ? [k.movie] : [])),
        ),
        series: model.rows.flatMap((r) =>
          r.cards.flatMap((k) => (k.kind === "series" ? [k.series] : [])),
        ),
        channels: live.slice(0, 40),
      },
      now,
    ),
  );
  const owner = { username: "user", password: "pass" };
  const text = timed(figures, "serialise the snapshot (ms)", () =>
    serialiseSnapshot({ ...emptySnapshot(), items }, owner),
  );
  const snapshot = timed(figures, "read back and sanitise (ms)", () =>
    sanitiseSnapshot(JSON.parse(text), owner),
  );
  timed(figures, "shelves and hero from the snapshot alone (ms)", () =>
    computeHome({ ...base, movies: [], series: [], liveStreams: [], snapshot }),
  );
  figures["snapshot size (bytes)"] = text.length;
  return Object.entries(figures)
    .map(([label, value]) => `  ${label}: ${value}`)
    .join("\n");
}
