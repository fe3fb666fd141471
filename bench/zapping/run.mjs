#!/usr/bin/env node
// Channel up and down, typed numbers, the last channel and resume saving over 60,000 channels
// with quality grouping, in the real program's page, pinned to two cores (BENCH_CORES).
// `node bench/zapping/run.mjs [channels]`; needs the program built (scripts/build).
import { createRequire } from "node:module";
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { clientCores, coresLabel } from "../lib/cores.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const count = Number(process.argv[2] ?? 60_000);
const GOAL_MS = 2;
const { startProgram, programPath } = await import(
  pathToFileURL(join(root, "tests/e2e/lib/program.mjs")).href
);
if (!existsSync(programPath)) {
  console.error(`bench/zapping: no program at ${programPath} (run scripts/build first)`);
  process.exit(1);
}

async function bundlePage() {
  const require = createRequire(join(root, "web/package.json"));
  const { rolldown } = await import(pathToFileURL(require.resolve("rolldown")).href);
  const built = await rolldown({
    input: join(here, "page.ts"),
    platform: "browser",
    logLevel: "warn",
  });
  const { output } = await built.generate({ format: "iife" });
  await built.close();
  return output[0].code;
}

const program = await startProgram({ timeoutMs: 300000, cores: clientCores() });
try {
  await program.runScript(await bundlePage());
  const result = await program.evaluate((n) => window.__zappingBench(n), count);
  // The page's clock is coarse (whole milliseconds here): the mean over the rounds is the finer figure.
  console.log(
    `${count} channels, quality grouping on, in the program ${coresLabel()} (ms per call)`,
  );
  console.log(
    `${"".padEnd(32)} ${"mean".padStart(8)} ${"first".padStart(8)} ${"median".padStart(8)} ${"p95".padStart(8)} ${"max".padStart(8)}`,
  );
  for (const [name, f] of Object.entries(result)) {
    const cell = (v) => v.toFixed(3).padStart(8);
    const verdict = f.p95Ms <= GOAL_MS ? "within" : "over";
    // p95 against the goal: the first call of a new list builds its indexes once.
    console.log(
      `${name.padEnd(32)} ${cell(f.meanMs)} ${cell(f.firstMs)} ${cell(f.medianMs)} ${cell(f.p95Ms)} ${cell(f.maxMs)}   ${verdict} the ${GOAL_MS} ms goal (p95)`,
    );
  }
} finally {
  await program.close();
}
