// The season-date pass over a large series list, and the page's metadata caches filled to
// their caps. Loaded into Node by run.mjs with the interface's own Vite.
import { parseSeriesInfo } from "../../web/catalog/xtream/seriesInfo";
import { parseVodInfo } from "../../web/catalog/xtream/vodInfo";
import type { Series, Subscription } from "../../web/catalog/types";
import { artMemo, ART_MEMO_MAX, rememberArt } from "../../web/library/metadata/artMemo";
import { storeSeriesInfo, storeVodInfo } from "../../web/library/metadata/providerDetails";
import {
  pickSeasonCandidates,
  pickSeasonCandidatesInSlices,
  runSeasonDatePass,
  sanitiseSeasonDates,
  seasonDateKey,
  seasonDatesStore,
  type SeasonDates,
} from "../../web/library/metadata/seasonDates";
import {
  tmdbDetails,
  tmdbDetailsCache,
  tmdbPerson,
  tmdbPersonCache,
} from "../../web/library/metadata/tmdbLookups";

interface Catalogue {
  series(index: number): Record<string, unknown>;
}

const DAY = 86_400_000;

function timed<T>(run: () => T): { ms: number; value: T } {
  const start = performance.now();
  const value = run();
  return { ms: performance.now() - start, value };
}

/** `count` series of the catalogue; the first `candidates` modified within the last 120 days. */
export function makeSeries(catalogue: Catalogue, count: number, candidates: number): Series[] {
  const now = Date.now();
  const span = (110 * DAY) / candidates;
  return Array.from({ length: count }, (_, i) => {
    const series = catalogue.series(i) as unknown as Series;
    const modified = i < candidates ? now - i * span : now - (200 + (i % 1000)) * DAY;
    return { ...series, last_modified: String(Math.floor(modified / 1000)) };
  });
}

/** A saved table of 700 dates as its file holds it, 100 over the cap. */
function savedTable(now: number): string {
  const saved: SeasonDates = {};
  for (let n = 0; n < 700; n++) {
    saved[`n:title number ${n}|2020`] = { at: now - n * DAY, season: 2, checked: now - n };
  }
  return JSON.stringify(saved);
}

/** A pass's planning as it runs: the longest of its tasks, and the cleaning of a saved table. */
export async function slicedPlanning(list: Series[]) {
  const now = Date.now();
  let resumed = performance.now();
  let longest = 0;
  let tasks = 0;
  const pause = async () => {
    longest = Math.max(longest, performance.now() - resumed);
    tasks++;
    await new Promise((r) => setTimeout(r, 0));
    resumed = performance.now();
  };
  const start = performance.now();
  const picked = await pickSeasonCandidatesInSlices(
    list,
    () => true,
    seasonDatesStore.getState().dates,
    now,
    { pause },
  );
  longest = Math.max(longest, performance.now() - resumed);
  const text = savedTable(now);
  const clean = timed(() => sanitiseSeasonDates(JSON.parse(text)));
  return {
    longest,
    tasks: tasks + 1,
    ms: performance.now() - start - clean.ms,
    picked: picked.length,
    cleanMs: clean.ms,
  };
}

/** The same work in single tasks, for comparison. */
export function planning(list: Series[]) {
  const now = Date.now();
  const keys = timed(() => list.reduce((n, s) => n + (seasonDateKey(s) ? 1 : 0), 0));
  const cold = timed(() =>
    pickSeasonCandidates(list, () => true, seasonDatesStore.getState().dates, now),
  );
  const warm = timed(() =>
    pickSeasonCandidates(list, () => true, seasonDatesStore.getState().dates, now),
  );
  const text = savedTable(now);
  const clean = timed(() => sanitiseSeasonDates(JSON.parse(text)));
  return {
    keyed: keys.value,
    keysMs: keys.ms,
    pickColdMs: cold.ms,
    pickWarmMs: warm.ms,
    picked: cold.value.length,
    cleanMs: clean.ms,
    cleaned: Object.keys(clean.value).length,
  };
}

const dateCount = () => Object.keys(seasonDatesStore.getState().dates).length;

/** Runs one real pass (40 lookups, 300 ms apart) until its dates are in. */
export async function pass(list: Series[]) {
  const start = performance.now();
  let planMs = 0;
  // The planning ends when the first lookup goes out: the allowed test is not called after it.
  runSeasonDatePass(list, () => {
    planMs = performance.now() - start;
    return true;
  });
  for (;;) {
    await new Promise((r) => setTimeout(r, 50));
    if (dateCount() >= 40 || performance.now() - start > 60_000) break;
  }
  return { ms: performance.now() - start, planMs, dates: dateCount() };
}

/** Fills every metadata cache to its cap; `measure` gives the heap in bytes after a collection. */
export async function fillCaches(
  catalogue: Catalogue & {
    vodInfo(id: number): unknown;
    seriesInfo(id: number): unknown;
  },
  measure: () => number,
) {
  const sizes: Record<string, number> = {};
  const step = async (name: string, fill: () => Promise<void> | void) => {
    const before = measure();
    await fill();
    sizes[name] = Math.max(0, measure() - before);
  };
  const subscription: Subscription = {
    id: "bench",
    name: "b",
    baseUrl: "http://127.0.0.1:1",
    username: "u",
    password: "p",
    createdAt: 1,
  };
  await step("tmdb details (100)", async () => {
    for (let n = 0; n < 100; n++)
      await tmdbDetails(n % 2 ? "tv" : "movie", { id: 1000 + 7 * n, title: "" }, "fr");
  });
  await step("tmdb persons (50)", async () => {
    for (let n = 0; n < 50; n++) await tmdbPerson(500 + n, "fr");
  });
  await step("series infos (40)", () => {
    for (let n = 1; n <= 40; n++)
      storeSeriesInfo(subscription, n, parseSeriesInfo(catalogue.seriesInfo(n)));
  });
  await step("film infos (40)", () => {
    for (let n = 0; n < 40; n++)
      storeVodInfo(subscription, n, parseVodInfo(catalogue.vodInfo(1_000_000 + n)));
  });
  await step(`remembered art (${ART_MEMO_MAX}, 2000-character casts)`, () => {
    for (let n = 0; n < ART_MEMO_MAX; n++) {
      rememberArt(subscription, "series", 10_000 + n, {
        backdrop: `http://127.0.0.1/b/${n}.jpg`,
        cast: `Name ${n}, `.repeat(300),
      });
    }
  });
  await step("season dates (600)", () => {
    const dates: SeasonDates = {};
    for (let n = 0; n < 600; n++)
      dates[`n:some series title ${n}|2021`] = {
        at: Date.now(),
        season: 3,
        checked: Date.now() - n,
      };
    seasonDatesStore.setState({ dates: sanitiseSeasonDates(dates) });
  });
  return {
    sizes,
    counts: {
      details: tmdbDetailsCache.size,
      persons: tmdbPersonCache.size,
      art: artMemo.get("bench")?.size ?? 0,
    },
  };
}
