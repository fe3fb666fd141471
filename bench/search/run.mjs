#!/usr/bin/env node
// The search over whole catalogues: figures in Node, headless Chromium and, when
// the program is built, its WebKit under Xvfb. `node bench/search/run.mjs`.
import { access, constants, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { bundle } from "../lib/pageBench.mjs";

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

// The program's page runs the same bundle as a module of its own, beside the interface.
async function inProgram() {
  const { programPath } = await import("../../tests/e2e/lib/program.mjs");
  try {
    await access(programPath, constants.X_OK);
  } catch {
    return null;
  }
  const { isolatedRun, withProgram } =
    await import("../../tests/e2e/lib/programRuns.mjs");
  const code = await bundle(join(here, "bench.ts"), "browser");
  const { dirs, env } = await isolatedRun();
  try {
    return await withProgram({ env, timeoutMs: 600_000 }, (program) =>
      program.evaluate(async (code) => {
        const url = URL.createObjectURL(
          new Blob([code], { type: "text/javascript" }),
        );
        const bench = await import(url);
        URL.revokeObjectURL(url);
        return bench.runBothSizes();
      }, code),
    );
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}

try {
  console.log(`search: Node ${process.version}`);
  console.log(await inNode());
  const chromium = await inChromium();
  console.log(`search: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
  const program = await inProgram();
  if (program === null)
    console.log("search: the program is not built; its WebKit not run");
  else {
    console.log("search: the program's WebKit under Xvfb");
    console.log(program);
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
