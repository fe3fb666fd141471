#!/usr/bin/env node
// The film page over 150,000 films and the episodes page along a 300-episode season: in
// headless Chromium and, when the program is built, its WebKit under Xvfb.
// `node bench/film-page/run.mjs`.
import { access, constants, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { bundle } from "../lib/pageBench.mjs";
import { clientCores } from "../lib/cores.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-film-"));
// A build without The Movie Database and with the real video hosts: nothing is asked.
const DEFINE = {
  "import.meta.env": JSON.stringify({}),
  "process.env.NODE_ENV": JSON.stringify("production"),
};

// The program's page runs the same bundle as a module of its own, beside the interface.
async function inProgram() {
  const { programPath } = await import("../../tests/e2e/lib/program.mjs");
  try {
    await access(programPath, constants.X_OK);
  } catch {
    return null;
  }
  const { isolatedRun, withProgram } = await import("../../tests/e2e/lib/programRuns.mjs");
  const code = await bundle(join(here, "program.ts"), "browser", DEFINE);
  const { dirs, env } = await isolatedRun();
  try {
    return await withProgram({ cores: clientCores(), env, timeoutMs: 600_000 }, (program) =>
      program.evaluate(async (code) => {
        const url = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
        const bench = await import(url);
        URL.revokeObjectURL(url);
        return bench.runFilmBench();
      }, code),
    );
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}

try {
  const chromium = await runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__filmBench",
    "__filmError",
    { define: DEFINE },
  );
  console.log(`film page: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
  const program = await inProgram();
  if (program === null) console.log("film page: the program is not built; its WebKit not run");
  else {
    console.log("film page: the program's WebKit under Xvfb");
    console.log(program);
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
