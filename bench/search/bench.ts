// The search over whole catalogues, on the page thread: per-keystroke times of typing
// (refinement), fresh two-letter queries, backspacing (full rescans), a filter change alone
// and a kids context with hidden categories; the longest task and the total time of the
// sliced index builds (version grouping included: here it runs on the page thread), and the
// indexes' size. Goals on 2 cores: p95 at most 16 ms a keystroke, no build task over 50 ms.
// Figures only, never a pass or fail.
// The screens read the central store, which the program assembles at its start.
import "../../web/app/state/store";
import { createCatalogue } from "../../tools/provider/catalogue.js";
import { categoryLanguage } from "../../web/catalog/categoryLanguages";
import type { Category, LiveStream, Movie, Series } from "../../web/catalog/types";
import type { ContentFilterContext } from "../../web/library/search/filterContext";
import {
  liveSearchIndexInSlices,
  liveTableKind,
  movieTableKind,
  seriesTableKind,
  movieSearchIndexInSlices,
  seriesSearchIndexInSlices,
  type SearchIndexes,
} from "../../web/library/search/kindIndexes";
import { runSearch, type SearchResult } from "../../web/library/search/runSearch";
import { rankTableOf, type RankTableKind } from "../../web/library/search/rankTables";
import type { SearchIndex } from "../../web/library/search/searchIndex";

export interface SearchFigures {
  sizes: { live: number; movies: number; series: number };
  keystrokes: number;
  p50: number;
  p95: number;
  perKind: Record<string, { p50: number; p95: number; n: number }>;
  longestTaskMs: number;
  buildMs: number;
  languagesMs: number;
  indexMB: number;
}

const now = () => performance.now();

function quantile(values: number[], q: number): number {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length === 0
    ? 0
    : sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function context(kids: boolean, hidden: Category[][]): ContentFilterContext {
  const set = (list: Category[]) => new Set(list.map((c) => String(c.category_id)));
  const [live, movies, series] = hidden;
  return {
    out: { live: set(live), movies: set(movies), series: set(series) },
    own: { live: set(live), movies: set(movies), series: set(series) },
    kids,
    languageRank: { live: new Map(), movies: new Map(), series: new Map() },
    audio: "fr",
  };
}

function indexBytes<E>(index: SearchIndex<E> | undefined, kind: RankTableKind<E>): number {
  if (!index) return 0;
  let hays = 0;
  for (const hay of index.hays) hays += hay.length;
  const table = rankTableOf(index, kind);
  // Text and hays as two bytes a unit, keys about as long as hays, the offsets, the arrays,
  // and the rank table's arrays.
  return (
    index.text.length * 2 +
    hays * 4 +
    index.starts.byteLength +
    index.entries.length * 24 +
    table.firstVersion.byteLength +
    table.category.byteLength +
    table.language.byteLength +
    table.adult.byteLength
  );
}

export async function runSearchBench(
  sizes: { live: number; movies: number; series: number },
  seed = 36,
): Promise<SearchFigures> {
  const c = createCatalogue({ seed, ...sizes });
  const live: LiveStream[] = Array.from({ length: sizes.live }, (_, i) => c.liveStream(i));
  const movies: Movie[] = Array.from({ length: sizes.movies }, (_, i) => c.movie(i));
  const series: Series[] = Array.from({ length: sizes.series }, (_, i) => c.series(i));

  // The page works out every category's language for its filter context before any build;
  // the first time loads the engine's language names, which is not a build's cost.
  const languagesStarted = now();
  for (const list of [c.liveCategories, c.movieCategories, c.seriesCategories])
    for (const category of list) categoryLanguage(category.category_name);
  const languagesMs = now() - languagesStarted;

  // The longest stretch between two pauses is the longest page-thread task of a build.
  let longest = 0;
  let resumed = now();
  const pause = () =>
    new Promise<void>((resolve) => {
      longest = Math.max(longest, now() - resumed);
      setTimeout(() => {
        resumed = now();
        resolve();
      }, 0);
    });
  const started = now();
  resumed = started;
  const indexes: SearchIndexes = {};
  indexes.live = await liveSearchIndexInSlices(live, { pause });
  longest = Math.max(longest, now() - resumed);
  await pause();
  indexes.movies = await movieSearchIndexInSlices(movies, c.movieCategories, {
    pause,
  });
  longest = Math.max(longest, now() - resumed);
  await pause();
  indexes.series = await seriesSearchIndexInSlices(series, c.seriesCategories, {
    pause,
  });
  longest = Math.max(longest, now() - resumed);
  const buildMs = now() - started;

  const times: Record<string, number[]> = {
    typing: [],
    fresh: [],
    backspace: [],
    filter: [],
    kids: [],
  };
  const open = context(false, [[], [], []]);
  const kids = context(true, [
    c.liveCategories.slice(0, 20),
    c.movieCategories.slice(0, 40),
    c.seriesCategories.slice(0, 10),
  ]);
  const time = (
    kind: string,
    query: string,
    ctx: ContentFilterContext,
    previous: SearchResult | null,
  ) => {
    const t = now();
    const result = runSearch(indexes, query, ctx, previous);
    times[kind].push(now() - t);
    return result;
  };
  const words = [
    "dernier",
    "nacht",
    "la noche",
    "geheimnis",
    "the last",
    "marseille",
    "drache",
    "amour",
  ];
  for (let round = 0; round < 3; round++) {
    for (const word of words) {
      let previous: SearchResult | null = null;
      for (let n = 2; n <= word.length; n++)
        previous = time("typing", word.slice(0, n), open, previous);
      for (let n = word.length - 1; n >= 2; n--)
        previous = time("backspace", word.slice(0, n), open, previous);
      const full = time("fresh", word, open, null);
      time("filter", word, context(false, [c.liveCategories.slice(0, 5), [], []]), full);
      time("kids", word, kids, null);
    }
    for (const a of "aeilmnorst") for (const b of "aeinr") time("fresh", a + b, open, null);
  }
  const all = Object.values(times).flat();
  const perKind: SearchFigures["perKind"] = {};
  for (const [kind, list] of Object.entries(times)) {
    perKind[kind] = {
      p50: quantile(list, 0.5),
      p95: quantile(list, 0.95),
      n: list.length,
    };
  }
  const bytes =
    indexBytes(indexes.live, liveTableKind) +
    indexBytes(indexes.movies, movieTableKind) +
    indexBytes(indexes.series, seriesTableKind);
  return {
    sizes,
    keystrokes: all.length,
    p50: quantile(all, 0.5),
    p95: quantile(all, 0.95),
    perKind,
    longestTaskMs: longest,
    buildMs,
    languagesMs,
    indexMB: bytes / 1e6,
  };
}

const ms = (v: number) => `${v.toFixed(2)} ms`;

export function formatSearch(f: SearchFigures, goal: boolean): string {
  const lines = [
    `  ${f.sizes.live} channels, ${f.sizes.movies} films, ${f.sizes.series} series${goal ? "" : " (no goal)"}`,
    `  keystrokes ${f.keystrokes}: p50 ${ms(f.p50)}, p95 ${ms(f.p95)}${goal ? " (goal: p95 <= 16 ms)" : ""}`,
  ];
  for (const [kind, k] of Object.entries(f.perKind)) {
    lines.push(
      `    ${kind.padEnd(9)} n ${String(k.n).padStart(4)}  p50 ${ms(k.p50)}  p95 ${ms(k.p95)}`,
    );
  }
  lines.push(
    `  longest build task ${ms(f.longestTaskMs)}${goal ? " (goal: <= 50 ms)" : ""}; all three indexes after ${ms(f.buildMs)}`,
    `  category languages of the filter context, before the builds: ${ms(f.languagesMs)}`,
    `  index memory about ${f.indexMB.toFixed(1)} MB`,
  );
  return lines.join("\n");
}

/** Both sizes, as the benchmark prints them. */
export async function runBothSizes(): Promise<string> {
  const goal = await runSearchBench({
    live: 60_000,
    movies: 150_000,
    series: 30_000,
  });
  const large = await runSearchBench({ live: 100_000, movies: 400_000, series: 60_000 }, 37);
  return [formatSearch(goal, true), formatSearch(large, false)].join("\n");
}
