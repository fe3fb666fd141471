#!/usr/bin/env node
// Programme guide data in Node: normalising listings, a prefetch pass against the loopback
// provider, storing guides into the central state. `node bench/guide-data/run.mjs`.
import { spawnSync } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { bundle } from "../lib/pageBench.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-guide-"));
try {
  console.log(`Node ${process.version}`);
  const entry = join(dir, "node.mjs");
  await writeFile(entry, await bundle(join(here, "node.ts"), "node"));
  // A process of its own, so that the heap figure can collect garbage first.
  const run = spawnSync(process.execPath, ["--expose-gc", entry], { stdio: "inherit" });
  process.exitCode = run.status ?? 1;
} finally {
  await rm(dir, { recursive: true, force: true });
}
