#!/usr/bin/env node
// The parental filters over whole catalogues: figures in Node, headless Chromium and, when
// the program is built, its WebKit under Xvfb. `node bench/parental/run.mjs`.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { bundle } from "../lib/pageBench.mjs";
import { runBundleInProgram } from "../lib/programBench.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-parental-"));

async function inNode() {
  const file = join(dir, "bench.mjs");
  await writeFile(file, await bundle(join(here, "bench.ts"), "node"));
  const { runParentalBench, formatParental } = await import(pathToFileURL(file).href);
  return formatParental(runParentalBench());
}

function inChromium() {
  return runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__parentalBench",
    "__parentalError",
  );
}

// The program's page runs the same bundle.
const inProgram = () =>
  runBundleInProgram(join(here, "bench.ts"), "runParentalBench", "formatParental");

try {
  console.log(`parental: Node ${process.version}`);
  console.log(await inNode());
  const chromium = await inChromium();
  console.log(`parental: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
  const program = await inProgram();
  if (program === null) console.log("parental: the program is not built; its WebKit not run");
  else {
    console.log("parental: the program's WebKit under Xvfb");
    console.log(program);
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
