#!/usr/bin/env node
// The household's records, digests and sealing on its largest state: figures in Node,
// headless Chromium and, when the program is built, its WebKit under Xvfb.
// `node bench/sync-records/run.mjs`.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { bundle } from "../lib/pageBench.mjs";
import { runBundleInProgram } from "../lib/programBench.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-sync-records-"));

async function inNode() {
  const file = join(dir, "bench.mjs");
  await writeFile(file, await bundle(join(here, "bench.ts"), "node"));
  const { runSyncRecordsBench, formatSyncRecords } = await import(pathToFileURL(file).href);
  return formatSyncRecords(await runSyncRecordsBench());
}

function inChromium() {
  return runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__syncRecordsBench",
    "__syncRecordsError",
  );
}

// The program's page runs the same bundle.
const inProgram = () =>
  runBundleInProgram(join(here, "bench.ts"), "runSyncRecordsBench", "formatSyncRecords");

try {
  console.log(`sync-records: Node ${process.version}`);
  console.log(await inNode());
  const chromium = await inChromium();
  console.log(`sync-records: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
  const program = await inProgram();
  if (program === null) console.log("sync-records: the program is not built; its WebKit not run");
  else {
    console.log("sync-records: the program's WebKit under Xvfb");
    console.log(program);
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
