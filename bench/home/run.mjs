#!/usr/bin/env node
// The home shelves and hero over whole catalogues: figures in Node and
// headless Chromium. `node bench/home/run.mjs`.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { bundle } from "../lib/pageBench.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-home-"));
try {
  const file = join(dir, "bench.mjs");
  await writeFile(file, await bundle(join(here, "bench.ts"), "node"));
  const { runBench } = await import(pathToFileURL(file).href);
  console.log(`home: Node ${process.version}`);
  console.log(runBench());
  const chromium = await runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__homeBench",
    "__homeError",
  );
  console.log(`home: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
} finally {
  await rm(dir, { recursive: true, force: true });
}
