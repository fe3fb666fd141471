// Times title parsing, version grouping and channel variant grouping over
// generated catalogues, and the worker's filing of a saved copy's films. Goal:
// 150,000 films grouped in under 1.5 s on one core, and the grouping runnable in
// slices of at most ~50 ms. The same code runs in Node and in a page; the
// caller gives the engine's way to yield.

import { groupChannelRows } from "../../web/catalog/channelRows";
import { channelGrouping, channelGroups } from "../../web/catalog/channelVariants";
import { parseTitle } from "../../web/catalog/titleTags";
import { runInSlices, type SteppedRun } from "../../web/catalog/slices";
import { groupMovieVersions, movieVersionGrouping } from "../../web/catalog/versionGroups";
import { liveCategories, makeCategories, makeChannels, makeFilms } from "./catalogue";
import { fileLikeTheWorker, savedFilms } from "./savedFiling";

export interface Figure {
  what: string;
  count: number;
  ms: number;
  /** Sizes met on the way (works, slices, total time), shown beside the figure. */
  detail?: string;
}

export interface BenchResult {
  figures: Figure[];
  /** Time to group the 150,000 films at once. */
  bigGrouping: number;
}

/** Gives the event loop a turn between two slices. */
export type Pause = () => Promise<void>;

function time<T>(run: () => T): [T, number] {
  const start = performance.now();
  const value = run();
  return [value, performance.now() - start];
}

/** Runs a stepped computation with the default slices and measures each uninterrupted stretch. */
async function sliced<R>(run: SteppedRun<R>, yieldTurn: Pause) {
  let longest = 0;
  let longestAt = 0;
  let count = 0;
  let resumed = performance.now();
  const started = resumed;
  const close = () => {
    const took = performance.now() - resumed;
    count++;
    if (took > longest) [longest, longestAt] = [took, count];
  };
  await runInSlices(run, {
    pause: async () => {
      close();
      await yieldTurn();
      resumed = performance.now();
    },
  });
  // The last stretch includes finishing the result, which must stay short too.
  close();
  return { longest, longestAt, count, total: performance.now() - started };
}

const n = (value: number) => value.toLocaleString("en");

const sliceDetail = (s: Awaited<ReturnType<typeof sliced>>) =>
  `slice ${s.longestAt} of ${s.count}, ${s.total.toFixed(0)} ms total`;

async function filmBench(count: number, yieldTurn: Pause, out: Figure[]) {
  const categories = makeCategories(120);
  const films = makeFilms(count, categories);
  const [, parse] = time(() => {
    for (const f of films) parseTitle(f.name, undefined);
  });
  out.push({ what: "title parsing", count, ms: parse });
  const [groups, grouped] = time(() => groupMovieVersions(films, categories));
  const keyed = new Set<object>();
  for (const g of groups.byId.values()) if (g.key !== null) keyed.add(g);
  out.push({
    what: "version grouping",
    count,
    ms: grouped,
    detail: `${n(keyed.size)} works`,
  });
  const again = films.slice();
  const [, regrouped] = time(() => groupMovieVersions(again, categories));
  out.push({ what: "version grouping, warm caches", count, ms: regrouped });

  const slices = await sliced(movieVersionGrouping(films.slice(), categories), yieldTurn);
  out.push({
    what: "version grouping in slices: longest slice",
    count,
    ms: slices.longest,
    detail: sliceDetail(slices),
  });
  return grouped;
}

async function channelBench(count: number, yieldTurn: Pause, out: Figure[]) {
  const categories = liveCategories(200);
  const channels = makeChannels(count, categories);
  const live = { liveStreams: channels, liveCategories: categories };
  const [groups, grouped] = time(() => channelGroups(channels, categories));
  out.push({
    what: "variant grouping",
    count,
    ms: grouped,
    detail: `${n(groups.groups.size)} channels`,
  });
  const [rows, rowsTook] = time(() => groupChannelRows(channels, live));
  out.push({
    what: "channel rows",
    count,
    ms: rowsTook,
    detail: `${n(rows.length)} rows`,
  });
  const fresh = channels.map((c) => ({ ...c }));
  const [, warm] = time(() => channelGroups(fresh, categories));
  out.push({ what: "variant grouping, warm name cache", count, ms: warm });
  const slices = await sliced(
    channelGrouping(
      channels.map((c) => ({ ...c })),
      categories,
    ),
    yieldTurn,
  );
  out.push({
    what: "variant grouping in slices: longest slice",
    count,
    ms: slices.longest,
    detail: sliceDetail(slices),
  });
}

/** First, while the grouping code is still cold, as in a worker reading a saved copy at start. */
function savedFilingBench(count: number, out: Figure[]) {
  const filing = fileLikeTheWorker(savedFilms(count));
  out.push({
    what: "saved films filed as the worker does",
    count,
    ms: filing.ms,
    detail:
      `${n(filing.works)} works, longest slice ${filing.longestSlice.toFixed(0)} ms, ` +
      `finish ${filing.finish.toFixed(0)} ms`,
  });
}

export async function runCatalogIntelBench(yieldTurn: Pause): Promise<BenchResult> {
  const figures: Figure[] = [];
  savedFilingBench(150_000, figures);
  await filmBench(50_000, yieldTurn, figures);
  const bigGrouping = await filmBench(150_000, yieldTurn, figures);
  await channelBench(60_000, yieldTurn, figures);
  return { figures, bigGrouping };
}
