#!/usr/bin/env node
// The actor page, checker and series page steps over whole catalogues: figures in Node,
// headless Chromium and, when it is built, the program. `node bench/actor-series/run.mjs`.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { bundle } from "../lib/pageBench.mjs";
import { runBundleInProgram } from "../lib/programBench.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-actor-"));
try {
  const file = join(dir, "bench.mjs");
  await writeFile(file, await bundle(join(here, "bench.ts"), "node"));
  const { runBench } = await import(pathToFileURL(file).href);
  console.log(`actor-series: Node ${process.version}`);
  console.log(await runBench());
  const chromium = await runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__actorBench",
    "__actorError",
  );
  console.log(`actor-series: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
  const program = await runBundleInProgram(join(here, "bench.ts"), "runBench");
  if (program === null) console.log("actor-series: the program is not built; its WebKit not run");
  else {
    console.log("actor-series: the program's WebKit under Xvfb");
    console.log(program);
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
