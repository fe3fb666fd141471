// The actor page, the new-episode checker and the series page over a generated catalogue of
// 150,000 films and 30,000 series, every film crediting one name: the page-thread steps of
// each, timed one by one. Goals: no step over 50 ms on the page thread (the name match itself
// runs in the catalogue worker). Figures only, never a pass or fail.
// The screens read the central store, which the program assembles at its start.
import "../../web/app/state/store";
import { createCatalogue } from "../../tools/provider/catalogue.js";
import type { Movie, Series, SeriesInfo } from "../../web/catalog/types";
import { groupMovieVersions, groupSeriesVersions } from "../../web/catalog/versionGroups";
import { lastEpisodePerSeries } from "../../web/catalog/historySeries";
import {
  actorSearchJob,
  actorTitlesByYearInSlices,
  castLinesInSlices,
  matchActor,
} from "../../web/catalog/worker/actorSearch";
import type { SliceOptions } from "../../web/catalog/slices";
import { actorRowsInSlices, matchCreditsInSlices } from "../../web/library/actor/actorTitles";
import type { TmdbCredit } from "../../web/library/metadata/tmdbTypes";
import { followedSeries, planNewEpisodeChecks } from "../../web/library/series/newEpisodes";
import {
  carryOnOf,
  chosenVersion,
  groupedVersionOf,
  shownVersions,
} from "../../web/library/series/seriesRules";

const FILMS = 150_000;
const SERIES = 30_000;
const NAME = "Yuki Mori";

function timed<T>(figures: Record<string, number>, label: string, run: () => T): T {
  const start = performance.now();
  const value = run();
  figures[label] = Math.round((performance.now() - start) * 10) / 10;
  return value;
}

/** Runs a step in the page's 8 ms slices; its longest slice goes into the figures. */
async function sliced<T>(
  figures: Record<string, number>,
  label: string,
  run: (options: SliceOptions) => Promise<T>,
): Promise<T> {
  let longest = 0;
  let since = performance.now();
  const pause = async () => {
    longest = Math.max(longest, performance.now() - since);
    await new Promise((resolve) => setTimeout(resolve, 0));
    since = performance.now();
  };
  const value = await run({ sliceMs: 8, pause });
  figures[label] = Math.round(Math.max(longest, performance.now() - since) * 10) / 10;
  return value;
}

function catalogue() {
  const c = createCatalogue({
    seed: 7,
    live: 0,
    movies: FILMS,
    series: SERIES,
  });
  const films: Movie[] = [];
  for (let i = 0; i < FILMS; i++) {
    const raw = c.movie(i) as Record<string, unknown>;
    films.push({
      ...raw,
      stream_id: Number(raw.stream_id),
      name: String(raw.name),
      cast: `${NAME}, Ana Petit`,
    } as Movie);
  }
  const series: Series[] = [];
  for (let i = 0; i < SERIES; i++) {
    const raw = c.series(i) as Record<string, unknown>;
    series.push({
      ...raw,
      series_id: Number(raw.series_id),
      num: i + 1,
      name: String(raw.name),
      last_modified: String(1_600_000_000 + i * 300),
    } as Series);
  }
  return {
    films,
    series,
    movieCategories: c.movieCategories,
    seriesCategories: c.seriesCategories,
  };
}

function bigInfo(episodes: number): SeriesInfo {
  const seasons = [];
  for (let s = 1; s <= 20; s++) {
    const list = [];
    for (let e = 1; e <= episodes / 20; e++)
      list.push({
        id: s * 1000 + e,
        season: s,
        number: e,
        title: "",
        extension: "mp4",
      });
    seasons.push({ number: s, episodes: list });
  }
  return { seasons, metadata: {} };
}

export async function runBench(): Promise<string> {
  const page: Record<string, number> = {};
  const worker: Record<string, number> = {};
  const { films, series, movieCategories, seriesCategories } = catalogue();
  // The catalogue's own groups (the worker makes them at load): not the pages' cost.
  const movieGroups = groupMovieVersions(films, movieCategories as never);
  const seriesGroups = groupSeriesVersions(series, seriesCategories as never);

  // Actor page by name.
  await sliced(page, "actor: cast lines of the job, longest slice", (options) =>
    castLinesInSlices(films, series, options),
  );
  const job = timed(page, "actor: the job from the cast lines", () =>
    actorSearchJob(NAME, films, series),
  );
  const ids = timed(worker, "actor: name match (worker)", () => matchActor(job));
  const found = await sliced(page, "actor: found ids to titles, longest slice", (options) =>
    actorTitlesByYearInSlices(ids, films, series, options),
  );
  const none = new Set<string>();
  const filter = { outMovies: none, outSeries: none, isAdult: () => false };
  const rows = await sliced(
    page,
    "actor: tiles (what may be seen, versions), longest slice",
    (options) => actorRowsInSlices(found, filter, movieGroups, seriesGroups, options),
  );

  // Actor page by credits: 300 credits.
  const credits: TmdbCredit[] = films
    .slice(0, 300)
    .map((f) => ({ kind: "movie", titles: [f.name], year: 2000 }));
  await sliced(page, "credits: title indexes and match of 300 credits, longest slice", (options) =>
    matchCreditsInSlices(credits, films, series, options),
  );

  // New-episode checker: 300 followed series over the 30,000, 150 of them grown.
  const followedIds = series.slice(0, 300).map((s) => s.series_id);
  const seen: Record<string, { modified: number; at: number; episodes: number }> = {};
  followedIds.forEach((id, i) => {
    seen[`s1:${id}`] = {
      modified: 1_600_000_000 + (id - 1) * 300 - (i % 2) * 10,
      at: 1,
      episodes: 5,
    };
  });
  const resume: Record<string, { time: number; duration: number; at: number; series: number }> = {};
  for (let i = 0; i < 200; i++)
    resume[`s1:episode:${i}`] = {
      time: 60,
      duration: 1000,
      at: i,
      series: followedIds[i % 300],
    };
  const plan = () =>
    planNewEpisodeChecks({
      series,
      followed: followedSeries(resume, "s1", followedIds, []),
      seen,
      subscriptionId: "s1",
      decisions: new Map(),
      now: Date.now(),
    });
  timed(page, "checker: refresh plan (first, index built)", plan);
  timed(page, "checker: refresh plan (later)", plan);

  // Series page open: versions, choice and carry-on over 1,000 episodes.
  const target = series.find((s) => groupedVersionOf(seriesGroups, s)) ?? series[0];
  timed(page, "series page: versions and choice", () => {
    const version = groupedVersionOf(seriesGroups, target);
    const offered = shownVersions(version, [target], none);
    const last = lastEpisodePerSeries(resume, "s1");
    return chosenVersion(offered, undefined, {
      entry: undefined,
      series: target,
      startedAt: (s) => last.get(s.series_id)?.entry.at,
      remembered: undefined,
      news: new Set(),
      history: [],
      audio: "fr",
    });
  });
  const info = bigInfo(1000);
  timed(page, "series page: carry-on of 1,000 episodes", () =>
    carryOnOf(info.seasons, resume, {}, (id) => `s1:episode:${id}`),
  );

  const longest = Math.max(...Object.values(page));
  return [
    `catalogue: ${FILMS} films, ${SERIES} series; actor "${NAME}": ${found.length} titles, ${rows.items.length} tiles`,
    ...Object.entries(page).map(([k, v]) => `  page   ${k}: ${v} ms`),
    ...Object.entries(worker).map(([k, v]) => `  worker ${k}: ${v} ms`),
    `  longest page-thread step: ${longest} ms (goal: none over 50 ms)`,
  ].join("\n");
}
