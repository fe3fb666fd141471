#!/usr/bin/env node
// The sync engine on the largest household with a large catalogue, in headless Chromium and
// in the program, against the loopback household service; then a film playing alone and on a
// household of three (playing.mjs). `node bench/household-sync/run.mjs [--seconds N]` (default 120).
import { mkdtemp, rm } from "node:fs/promises";
import { parseArgs } from "node:util";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { runBundleInProgram } from "../lib/programBench.mjs";
import { startSyncService } from "../../tools/sync/index.js";
import { playingFigures } from "./playing.mjs";

const { values } = parseArgs({
  options: { seconds: { type: "string", default: "120" } },
});

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-household-sync-"));
const service = await startSyncService();

try {
  const { version, text } = await runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__householdSyncBench",
    "__householdSyncError",
    { query: `?service=${encodeURIComponent(service.url)}` },
  );
  console.log(`household-sync: headless Chromium ${version}`);
  console.log(text);
  // The program's page runs the same bundle, beside the interface.
  const program = await runBundleInProgram(
    join(here, "bench.ts"),
    "runHouseholdSyncBench",
    "formatHouseholdSync",
    [service.url],
  );
  if (program === null) console.log("household-sync: the program is not built; its WebKit not run");
  else {
    console.log("household-sync: the program's WebKit under Xvfb");
    console.log(program);
  }
} finally {
  await service.close();
  await rm(dir, { recursive: true, force: true });
}
console.log(await playingFigures({ seconds: Number(values.seconds) }));
