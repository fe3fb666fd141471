// Bench of bench/film-page: the film page over a catalogue of 150,000 films, and the episodes page along a 300-episode
// season, on the page thread: time from opening to the page's first frame, the longest task
// while it opens and closes, and the work and frame times of each step along the row.
// Goals: no task over 50 ms, no frame over 16 ms. Figures only, never a pass or fail.
import { createElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { flushSync } from "react-dom";
import { createCatalogue } from "../../../../tools/provider/catalogue.js";
import { appStore } from "../../../household/state/store";
import type { Category, Episode, Movie, Series } from "../../../catalog/types";
import { groupMovieVersions } from "../../../catalog/versionGroups";
import { EpisodesPage } from "../../episodes/EpisodesPage";
import { MovieDetail } from "../MovieDetail";

const FILMS = 150_000;
const OPENINGS = 25;
const EPISODES = 300;

const now = () => performance.now();
const frame = () => new Promise<number>((ok) => requestAnimationFrame(ok));
const round = (n: number) => Math.round(n * 10) / 10;

function quantile(values: number[], q: number): number {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : 0;
}

/** Long tasks where the platform reports them (Chromium); null elsewhere. */
function watchLongTasks(): { longest(): number | null; stop(): void } {
  let longest = 0;
  let observer: PerformanceObserver | null = null;
  try {
    observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
    });
    observer.observe({ type: "longtask", buffered: false });
  } catch {
    observer = null;
  }
  return { longest: () => (observer ? longest : null), stop: () => observer?.disconnect() };
}

function catalogue() {
  const c = createCatalogue({ seed: 5, live: 10, movies: FILMS, series: 10 });
  const movies = Array.from({ length: FILMS }, (_, i) => c.movie(i)) as unknown as Movie[];
  return { movies, categories: c.movieCategories as unknown as Category[] };
}

async function filmPage(root: Root) {
  const { movies, categories } = catalogue();
  appStore.setState({
    locale: "en",
    source: "xtream",
    profiles: [
      {
        id: "b",
        name: "b",
        baseUrl: "http://127.0.0.1:9",
        username: "u",
        password: "p",
        createdAt: 1,
      },
    ],
    activeProfileId: "b",
    movies,
    movieCategories: categories,
  });
  // The catalogue's own groups, made once as the loader installs them: opening reads them.
  const groupStart = now();
  groupMovieVersions(movies, categories);
  const groupMs = now() - groupStart;
  // The catalogue and its groups are made in a task of their own, outside the figures.
  await frame();
  await frame();
  const firstFrames: number[] = [];
  const renders: number[] = [];
  const tasks = watchLongTasks();
  let slowestStep = 0;
  for (let n = 0; n < OPENINGS; n++) {
    const film = movies[Math.floor((n * 7919 * 13) % FILMS)];
    const start = now();
    flushSync(() => root.render(createElement(MovieDetail, { movie: film, onClose: () => {} })));
    const rendered = now();
    await frame();
    firstFrames.push(now() - start);
    renders.push(rendered - start);
    const closing = now();
    flushSync(() => root.render(null));
    slowestStep = Math.max(slowestStep, rendered - start, now() - closing);
    await frame();
  }
  tasks.stop();
  return {
    films: FILMS,
    openings: OPENINGS,
    groupsOnceMs: round(groupMs),
    firstFrameMs: { p50: round(quantile(firstFrames, 0.5)), max: round(Math.max(...firstFrames)) },
    renderMs: { p50: round(quantile(renders, 0.5)), max: round(Math.max(...renders)) },
    longestStepMs: round(slowestStep),
    longestTaskMs: tasks.longest() === null ? "not reported" : round(tasks.longest()!),
  };
}

async function episodeRow(root: Root) {
  const series = { num: 1, series_id: 1, name: "Bench" } as Series;
  const episodes: Episode[] = Array.from({ length: EPISODES }, (_, i) => ({
    id: 10_000 + i,
    season: 1,
    number: i + 1,
    title: `Episode ${i + 1}`,
    extension: "mkv",
    duration: "00:42:00",
    plot: "A plot of some length that the described episode shows under its title.",
  }));
  const seasons = [{ number: 1, episodes }];
  flushSync(() =>
    root.render(
      createElement(EpisodesPage, {
        series,
        seasons,
        loading: false,
        error: null,
        onReload: () => {},
        onWatch: () => {},
        onClose: () => {},
      }),
    ),
  );
  await frame();
  await frame();
  const tiles = [...document.querySelectorAll<HTMLElement>("[data-episode-id]")];
  tiles[0].focus();
  await frame();
  const work: number[] = [];
  const frames: number[] = [];
  let last = await frame();
  for (let i = 0; i < EPISODES - 1; i++) {
    const start = now();
    (document.activeElement as HTMLElement).dispatchEvent(
      new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true, cancelable: true }),
    );
    await Promise.resolve();
    work.push(now() - start);
    const at = await frame();
    frames.push(at - last);
    last = at;
  }
  const reached = (document.activeElement as HTMLElement | null)?.dataset.episodeId;
  flushSync(() => root.render(null));
  return {
    episodes: EPISODES,
    reachedLast: reached === String(episodes[EPISODES - 1].id),
    stepWorkMs: { p95: round(quantile(work, 0.95)), max: round(Math.max(...work)) },
    frameMs: { p95: round(quantile(frames, 0.95)), max: round(Math.max(...frames)) },
  };
}

export async function runFilmBench(): Promise<string> {
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  try {
    const film = await filmPage(root);
    const row = await episodeRow(root);
    return JSON.stringify({ film, row }, null, 1);
  } finally {
    root.unmount();
    host.remove();
  }
}
