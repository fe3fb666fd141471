#!/usr/bin/env node
// Sorting 150,000 films by each order and applying each filter: figures in this
// Node process, then in headless Chromium. `node bench/sort-filter/run.mjs [count]`.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { bundle, writeBenchPage } from "../lib/pageBench.mjs";
import { clientCores } from "../lib/cores.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const count = Number(process.argv[2] ?? 150_000);

const dir = await mkdtemp(join(tmpdir(), "zib-bench-sort-"));
try {
  console.log(`Node ${process.version}, ${count} films (ms per round)`);
  await writeFile(join(dir, "node.mjs"), await bundle(join(here, "node.ts"), "node"));
  process.env.SORT_BENCH_COUNT = String(count);
  await import(pathToFileURL(join(dir, "node.mjs")).href);

  const page = join(dir, "page");
  await writeBenchPage(page, join(here, "page.ts"));
  const { launchBrowser } = await import("../../tests/e2e/lib/browser.mjs");
  const { serveFolder } = await import("../../tests/e2e/lib/static-server.mjs");
  const server = await serveFolder(page);
  const browser = await launchBrowser({ cores: clientCores(), locale: "fr-FR" });
  try {
    const tab = await browser.newPage();
    await tab.goto(`${server.url}?count=${count}`);
    const text = await tab.waitForFunction(() => window.__sortBench, null, {
      timeout: 300_000,
    });
    console.log(
      `\nHeadless Chromium ${browser.context.browser()?.version() ?? ""}, ${count} films (ms per round)`,
    );
    console.log(await text.jsonValue());
  } finally {
    await browser.close();
    await server.close();
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
