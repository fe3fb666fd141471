#!/usr/bin/env node
// Title parsing, version grouping and channel variant grouping: the same figures
// in this Node process and in headless Chromium, side by side. Bundled with the
// bundler that Vite ships (rolldown). `node bench/catalog-intel/run.mjs`.

import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { bundle, writeBenchPage } from "../lib/pageBench.mjs";
import { clientCores } from "../lib/cores.mjs";

const here = dirname(fileURLToPath(import.meta.url));

async function inNode(dir) {
  const file = join(dir, "bench.mjs");
  await writeFile(file, await bundle(join(here, "bench.ts"), "node"));
  const { runCatalogIntelBench } = await import(pathToFileURL(file).href);
  return runCatalogIntelBench(() => new Promise((done) => setImmediate(done)));
}

async function inChromium(dir) {
  const page = join(dir, "page");
  await writeBenchPage(page, join(here, "page.ts"));
  const { launchBrowser } = await import("../../tests/e2e/lib/browser.mjs");
  const { serveFolder } = await import("../../tests/e2e/lib/static-server.mjs");
  const server = await serveFolder(page);
  const browser = await launchBrowser({ cores: clientCores(), locale: "en-US" });
  try {
    const tab = await browser.newPage();
    await tab.goto(server.url);
    const done = await tab.waitForFunction(
      () => window.__catalogIntelBench ?? window.__catalogIntelError,
      null,
      { timeout: 600_000, polling: 500 },
    );
    const result = await done.jsonValue();
    if (typeof result === "string") throw new Error(result);
    result.version = browser.context.browser()?.version() ?? "";
    return result;
  } finally {
    await browser.close();
    await server.close();
  }
}

const ms = (value) =>
  value === undefined ? "—".padStart(9) : `${value.toFixed(0).padStart(6)} ms`;

function print(node, chromium) {
  const label = (f) => f.what;
  const width = Math.max(...node.figures.map((f) => label(f).length));
  console.log(
    `catalog-intel: Node ${process.version} | Chromium ${chromium?.version ?? "(not run)"}`,
  );
  console.log(
    `  ${"".padEnd(width)}  ${"count".padStart(8)}  ${"Node".padStart(9)}  ${"Chromium".padStart(9)}`,
  );
  node.figures.forEach((f, i) => {
    const c = chromium?.figures[i];
    const details = [f.detail && `Node ${f.detail}`, c?.detail && `Chromium ${c.detail}`].filter(
      Boolean,
    );
    console.log(
      `  ${label(f).padEnd(width)}  ${f.count.toLocaleString("en").padStart(8)}  ${ms(f.ms)}  ${ms(c?.ms)}` +
        (details.length ? `  (${details.join("; ")})` : ""),
    );
  });
  const goal = (engine, took) =>
    `${engine} ${took < 1500 ? "met" : "NOT met"} (${took.toFixed(0)} ms)`;
  console.log(
    `  goal: 150,000 films grouped < 1500 ms: ${goal("Node", node.bigGrouping)}` +
      (chromium ? `, ${goal("Chromium", chromium.bigGrouping)}` : ""),
  );
  console.log("  goal: longest slice < 50 ms when grouping runs in slices");
}

const dir = await mkdtemp(join(tmpdir(), "zib-bench-intel-"));
try {
  const node = await inNode(dir);
  let chromium;
  try {
    chromium = await inChromium(dir);
  } catch (error) {
    print(node, undefined);
    console.error(`Chromium run failed: ${error?.message ?? error}`);
    process.exitCode = 1;
  }
  if (chromium) print(node, chromium);
} finally {
  await rm(dir, { recursive: true, force: true });
}
