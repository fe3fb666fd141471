#!/usr/bin/env node
// Sorting 150,000 films by each order and applying each filter: figures in this
// Node process, then in headless Chromium. `node bench/sort-filter/run.mjs [count]`.
import { createRequire } from "node:module";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const web = resolve(here, "../../web");
const require = createRequire(join(web, "package.json"));
const count = Number(process.argv[2] ?? 150_000);

async function bundle(input, platform) {
  const { rolldown } = await import(
    pathToFileURL(require.resolve("rolldown")).href
  );
  const built = await rolldown({ input, platform, logLevel: "warn" });
  const { output } = await built.generate({ format: "esm" });
  await built.close();
  return output[0].code;
}

const dir = await mkdtemp(join(tmpdir(), "zib-bench-sort-"));
try {
  console.log(`Node ${process.version}, ${count} films (ms per round)`);
  await writeFile(
    join(dir, "node.mjs"),
    await bundle(join(here, "node.ts"), "node"),
  );
  process.env.SORT_BENCH_COUNT = String(count);
  await import(pathToFileURL(join(dir, "node.mjs")).href);

  const page = join(dir, "page");
  const { mkdir } = await import("node:fs/promises");
  await mkdir(page);
  await writeFile(
    join(page, "bench.js"),
    await bundle(join(here, "page.ts"), "browser"),
  );
  await writeFile(
    join(page, "index.html"),
    '<!doctype html><meta charset="utf-8"><script type="module" src="./bench.js"></script>',
  );
  const { launchBrowser } = await import("../../tests/e2e/lib/browser.mjs");
  const { serveFolder } = await import("../../tests/e2e/lib/static-server.mjs");
  const server = await serveFolder(page);
  const browser = await launchBrowser({ locale: "fr-FR" });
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
