#!/usr/bin/env node
// A season-date pass over 30,000 generated series (10,000 candidates) against the loopback
// Movie Database with the real pacing: the longest page-thread task of its planning (goal:
// none over 50 ms) and the metadata caches' memory at their caps.
// `node bench/season-dates/run.mjs [series] [candidates]`.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { monitorEventLoopDelay } from "node:perf_hooks";
import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { importWebModule } from "../../tests/e2e/lib/web-module.mjs";
import { createCatalogue, seriesInfo, vodInfo } from "../../tools/provider/index.js";

/** The stand-in in a process of its own, so that its work never counts as the page's. */
async function startMovieDbProcess(args) {
  const child = spawn(
    process.execPath,
    [new URL("../../tools/moviedb/cli.js", import.meta.url).pathname, ...args],
    {
      stdio: ["ignore", "pipe", "inherit"],
    },
  );
  let text = "";
  for await (const chunk of child.stdout) {
    text += chunk;
    if (/image base/.test(text)) break;
  }
  const apiBase = /API base\s+(\S+)/.exec(text)?.[1];
  const imageBase = /image base\s+(\S+)/.exec(text)?.[1];
  if (!apiBase || !imageBase) throw new Error(`moviedb did not start: ${text}`);
  return {
    apiBase,
    imageBase,
    async close() {
      child.kill("SIGTERM");
      await once(child, "exit");
    },
  };
}

const count = Number(process.argv[2] ?? 30_000);
const candidates = Number(process.argv[3] ?? 10_000);
setFlagsFromString("--expose-gc");
const gc = runInNewContext("gc");
const heap = () => {
  gc();
  gc();
  return process.memoryUsage().heapUsed;
};

const { TEST_TOKEN } = await import("../../tools/moviedb/index.js");
const moviedb = await startMovieDbProcess(["--series", String(count), "--movies", "3000"]);
process.env.VITE_TMDB_API_KEY = TEST_TOKEN;
process.env.VITE_TMDB_API_BASE = moviedb.apiBase;
process.env.VITE_TMDB_IMAGE_BASE = moviedb.imageBase;
try {
  const bench = await importWebModule("../bench/season-dates/bench.ts");
  const catalogue = createCatalogue({ series: count, movies: 3000 });
  const list = bench.makeSeries(catalogue, count, candidates);

  console.log(`Node ${process.version}, ${count} series, ${candidates} candidates (ms)`);
  const sliced = await bench.slicedPlanning(list);
  console.log(
    `  planning (keys, candidate choice): ${sliced.tasks} tasks, ${sliced.ms.toFixed(0)} ms in all, ${sliced.picked} picked`,
  );
  console.log(`  cleaning 700 saved entries to 600     ${sliced.cleanMs.toFixed(1)}`);
  console.log(
    `  longest planning task                 ${Math.max(sliced.longest, sliced.cleanMs).toFixed(1)}  (goal: at most 50)`,
  );

  // Node sets up its HTTP client on the first fetch, a page has its own ready: warm it first.
  await fetch(`${moviedb.apiBase}/configuration`).then((r) => r.arrayBuffer());
  const passList = bench.makeSeries(catalogue, count, candidates);
  heap();
  // The pass on series objects it has never seen: keys and years are computed again.
  const delay = monitorEventLoopDelay({ resolution: 1 });
  delay.enable();
  const run = await bench.pass(passList);
  delay.disable();
  console.log(
    `  a paced pass: ${run.dates} dates in ${(run.ms / 1000).toFixed(1)} s, planning ${run.planMs.toFixed(0)} ms`,
  );
  console.log(
    // Mostly idle waits: beyond the planning, what shows here is the shared machine's noise.
    `  longest stall in the whole pass       ${(delay.max / 1e6).toFixed(1)}  (scheduling noise included)`,
  );

  const fresh = bench.makeSeries(catalogue, count, candidates);
  const plan = bench.planning(fresh);
  console.log(`  the same work done at once, for comparison:`);
  console.log(
    `    keys of every series (first time)    ${plan.keysMs.toFixed(1)}  (${plan.keyed} keyed)`,
  );
  console.log(
    `    candidate choice, cold / warm        ${plan.pickColdMs.toFixed(1)} / ${plan.pickWarmMs.toFixed(1)}  (${plan.picked} picked)`,
  );
  console.log(
    `    cleaning 700 saved entries           ${plan.cleanMs.toFixed(1)}  (${plan.cleaned} kept)`,
  );

  const caches = await bench.fillCaches(
    {
      ...catalogue,
      vodInfo: (id) => vodInfo(catalogue, id),
      seriesInfo: (id) => seriesInfo(catalogue, id),
    },
    heap,
  );
  console.log(`\nCaches at their caps (heap KB after collection)`);
  for (const [name, bytes] of Object.entries(caches.sizes))
    console.log(`  ${name.padEnd(40)} ${(bytes / 1024).toFixed(0)}`);
  console.log(`  entries: ${JSON.stringify(caches.counts)}`);
} finally {
  await moviedb.close();
}
