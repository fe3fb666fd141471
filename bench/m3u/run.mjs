#!/usr/bin/env node
// Times parseM3u plus the import into a live source against two npm M3U
// parsers on the same generated lists: `node bench/m3u/run.mjs [sizes...]`.
// Prints each parser's median time and how many times slower the others are. Then a file
// import of 600,000 entries in the real program, if built (program.mjs); BENCH_ONLY=parsers
// or BENCH_ONLY=program runs one half.

import { createRequire } from "node:module";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { performance } from "node:perf_hooks";
import { createCatalogue, m3uPieces } from "../../tools/provider/index.js";
import { benchProgramImport } from "./program.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const web = resolve(here, "../../web");
const require = createRequire(join(web, "package.json"));

async function loadOurs() {
  const { rolldown } = await import(pathToFileURL(require.resolve("rolldown")).href);
  const bundle = await rolldown({
    input: join(web, "catalog/m3u/import.ts"),
    platform: "node",
    logLevel: "warn",
  });
  const { output } = await bundle.generate({ format: "esm" });
  await bundle.close();
  const dir = mkdtempSync(join(tmpdir(), "bench-m3u-"));
  try {
    const file = join(dir, "m3u.mjs");
    writeFileSync(file, output[0].code);
    return await import(pathToFileURL(file).href);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const only = process.env.BENCH_ONLY;
const { importM3u } = await loadOurs();
const { parseM3U } = require("@iptv/playlist");
const iptvPlaylistParser = require("iptv-playlist-parser");

const parsers = [
  ["parseM3u + import", (text) => importM3u(text).streams.length],
  ["@iptv/playlist", (text) => parseM3U(text).channels.length],
  ["iptv-playlist-parser", (text) => iptvPlaylistParser.parse(text).items.length],
];

/** The provider's get.php list of `size` live channels, as one text. */
function makeList(size) {
  const catalogue = createCatalogue({ seed: 11, live: size, movies: 0, series: 0 });
  return Array.from(m3uPieces(catalogue, "http://127.0.0.1:8080", "user", "pass")).join("");
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time(parse, text) {
  const start = performance.now();
  const count = parse(text);
  return { ms: performance.now() - start, count };
}

const sizes = process.argv
  .slice(2)
  .map(Number)
  .filter((n) => n > 0);
for (const size of only === "program" ? [] : sizes.length ? sizes : [10_000, 100_000, 600_000]) {
  const text = makeList(size);
  // One of the packages needs well over a minute per run at 600,000 entries.
  const rounds = size >= 600_000 ? 1 : size >= 100_000 ? 5 : 9;
  const warmUp = size < 600_000 ? 1 : 0;
  const samples = new Map(parsers.map(([name]) => [name, []]));
  const counts = new Map();
  const failed = new Map();
  // Interleave the parsers so that noise falls on all of them alike; the
  // smaller sizes before have warmed the code up for the largest.
  for (let round = 1 - warmUp; round <= rounds; round++) {
    for (const [name, parse] of parsers) {
      if (failed.has(name)) continue;
      try {
        const { ms, count } = time(parse, text);
        counts.set(name, count);
        if (round > 0) samples.get(name).push(ms);
      } catch (error) {
        failed.set(name, `${error.name}: ${error.message}`);
      }
    }
  }
  console.log(
    `\n${size.toLocaleString("en")} entries (${(text.length / 1e6).toFixed(1)} M characters)`,
  );
  const ours = median(samples.get(parsers[0][0]));
  for (const [name] of parsers) {
    if (failed.has(name)) {
      console.log(`  ${name.padEnd(22)} failed: ${failed.get(name)}`);
      continue;
    }
    const ms = median(samples.get(name));
    const ratio = name === parsers[0][0] ? "" : `  ours is ${(ms / ours).toFixed(2)}× faster`;
    console.log(
      `  ${name.padEnd(22)} ${ms.toFixed(1).padStart(9)} ms  ${String(counts.get(name)).padStart(7)} channels${ratio}`,
    );
  }
}

if (only !== "parsers") await benchProgramImport([600_000]);
