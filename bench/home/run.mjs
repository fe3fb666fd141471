#!/usr/bin/env node
// The home shelves and hero over whole catalogues: figures in Node, headless Chromium and the
// program; then a restart on the saved copies and the snapshot, in headless Chromium and in
// the program, against the loopback provider. `node bench/home/run.mjs` (BENCH_ONLY=steps,
// chromium or program: one part).
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { bundle } from "../lib/pageBench.mjs";
import { runBundleInProgram } from "../lib/programBench.mjs";
import { warmProvider } from "../lib/warmProvider.mjs";
import { createCatalogue, startProvider } from "../../tools/provider/index.js";
import { benchChromium, benchProgram } from "./restart.mjs";

// BENCH_SMALL=1: a tenth of each, for a quick look.
const SIZES = Object.fromEntries(
  Object.entries({ live: 60_000, movies: 150_000, series: 30_000 }).map(([k, n]) => [
    k,
    process.env.BENCH_SMALL ? n / 10 : n,
  ]),
);
const SEED = 5;
const only = process.env.BENCH_ONLY;

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-home-"));
try {
  if (only === undefined || only === "steps") await steps();
} finally {
  await rm(dir, { recursive: true, force: true });
}

if (only !== "steps") {
  const catalogue = createCatalogue({ seed: SEED, ...SIZES });
  let film;
  for (let i = 0; film === undefined; i++)
    if (typeof catalogue.movie(i).stream_id === "number") film = catalogue.movie(i).stream_id;
  const provider = await startProvider({
    seed: SEED,
    ...SIZES,
    trailers: false,
    expDate: 2_000_000_000,
  });
  try {
    await warmProvider(provider, provider.username, provider.password);
    if (only !== "program") await benchChromium(provider, film);
    if (only !== "chromium") await benchProgram(provider, film);
  } finally {
    await provider.close();
  }
}

async function steps() {
  const file = join(dir, "bench.mjs");
  await writeFile(file, await bundle(join(here, "bench.ts"), "node"));
  const { runBench } = await import(pathToFileURL(file).href);
  console.log(`home: Node ${process.version}`);
  console.log(await runBench());
  const chromium = await runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__homeBench",
    "__homeError",
  );
  console.log(`home: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
  const program = await runBundleInProgram(join(here, "bench.ts"), "runBench");
  if (program === null) console.log("home: the program is not built; its WebKit not run");
  else {
    console.log("home: the program's WebKit under Xvfb");
    console.log(program);
  }
}
