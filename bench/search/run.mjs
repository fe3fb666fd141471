#!/usr/bin/env node
// The search over whole catalogues: figures in Node, headless Chromium and, when
// the program is built, its WebKit under Xvfb. `node bench/search/run.mjs`.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { bundle } from "../lib/pageBench.mjs";
import { runBundleInProgram } from "../lib/programBench.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-search-"));

async function inNode() {
  const file = join(dir, "bench.mjs");
  await writeFile(file, await bundle(join(here, "bench.ts"), "node"));
  const { runBothSizes } = await import(pathToFileURL(file).href);
  return runBothSizes();
}

function inChromium() {
  return runInChromium(join(dir, "page"), join(here, "page.ts"), "__searchBench", "__searchError");
}

// The program's page runs the same bundle.
const inProgram = () => runBundleInProgram(join(here, "bench.ts"), "runBothSizes");

try {
  console.log(`search: Node ${process.version}`);
  console.log(await inNode());
  const chromium = await inChromium();
  console.log(`search: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
  const program = await inProgram();
  if (program === null) console.log("search: the program is not built; its WebKit not run");
  else {
    console.log("search: the program's WebKit under Xvfb");
    console.log(program);
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
