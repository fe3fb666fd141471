// The catalogue worker in headless Chromium: a module worker named "catalog" built by Vite
// runs the jobs with the same results as the page's own thread, falls back to that thread
// when it cannot start, and is terminated when its job is abandoned.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "./lib/browser.mjs";
import { repoRoot } from "./lib/paths.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { createCatalogue } from "../../tools/provider/index.js";

const web = join(repoRoot, "web");
const require = createRequire(join(web, "package.json"));
const PAGE = "catalog/worker/testing/page.html";

let outDir;
let server;
let browser;
let page;

async function buildPage() {
  const { build } = await import(pathToFileURL(require.resolve("vite")).href);
  const dir = await mkdtemp(join(tmpdir(), "zib-catalog-worker-"));
  await build({
    root: web,
    configFile: false,
    logLevel: "warn",
    base: "./",
    worker: { format: "es" },
    build: {
      outDir: dir,
      emptyOutDir: true,
      target: "es2022",
      rollupOptions: { input: join(web, PAGE) },
    },
  });
  return dir;
}

/** The provider's lists as it would send them, served beside the page. */
async function writeLists(dir) {
  const c = createCatalogue({ seed: 21, live: 900, movies: 7001, series: 700 });
  const lists = {
    live: [Array.from({ length: c.sizes.live }, (_, i) => c.liveStream(i)), c.liveCategories],
    movies: [Array.from({ length: c.sizes.movies }, (_, i) => c.movie(i)), c.movieCategories],
    series: [Array.from({ length: c.sizes.series }, (_, i) => c.series(i)), c.seriesCategories],
  };
  await mkdir(join(dir, "lists"));
  for (const [kind, [items, categories]] of Object.entries(lists)) {
    await writeFile(join(dir, "lists", `${kind}.json`), JSON.stringify(items));
    await writeFile(join(dir, "lists", `${kind}-categories.json`), JSON.stringify(categories));
  }
}

before(async () => {
  outDir = await buildPage();
  await writeLists(outDir);
  server = await serveFolder(outDir);
  browser = await launchBrowser();
  page = await browser.newPage();
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

async function openPage() {
  await page.goto(`${server.url}${PAGE}`);
  await page.waitForSelector("body[data-ready]", { state: "attached" });
}

const run = (name, ...args) =>
  page.evaluate(([n, a]) => window.catalogWorkerPage[n](...a), [name, args]);
const lists = (kind) => [kind, `/lists/${kind}.json`, `/lists/${kind}-categories.json`];

test("the worker gives the same slices, hashes and groups as the page's own thread", async () => {
  for (const kind of ["live", "movies", "series"]) {
    await openPage();
    const outcome = await run("compare", ...lists(kind), "real");
    assert.equal(outcome.same, true, `${kind}: worker and inline results differ`);
    // Orders come from the worker for the lists with groups, each the reference sort.
    const withOrders = kind === "live" ? undefined : true;
    assert.deepEqual(outcome.ordered, [withOrders, withOrders, undefined]);
    assert.equal(outcome.workersOff, false);
    assert.equal(outcome.moved, true, `${kind}: the body was copied, not moved`);
    // A new worker for each of the two jobs, both named "catalog".
    assert.deepEqual(
      outcome.made.map((w) => [w.name, w.type]),
      [
        ["catalog", "module"],
        ["catalog", "module"],
      ],
    );
    // 7,001 films in slices of 1,000.
    if (kind === "movies") assert.equal(outcome.slices, 8);
  }
});

test("a worker that cannot start leaves the jobs to the page, with the same results", async () => {
  for (const mode of ["broken script", "blocked"]) {
    await openPage();
    const outcome = await run("compare", ...lists("series"), mode);
    assert.equal(outcome.same, true, mode);
    assert.equal(outcome.workersOff, true, mode);
    // Only the first job tried a worker; the second went straight to the page's thread.
    assert.equal(outcome.made.length, mode === "blocked" ? 0 : 1, mode);
  }
});

test("an abandoned job's worker is terminated", async () => {
  await openPage();
  const outcome = await run("abandon", ...lists("movies"));
  assert.equal(outcome.outcome, "AbortError");
  assert.deepEqual(
    outcome.made.map((w) => w.terminated),
    [true],
  );
});
