// The Movie Database client in headless Chromium, from a page of another origin: a token
// credential passes the CORS preflight of tools/moviedb and a w780 picture is shown.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "./lib/browser.mjs";
import { repoRoot } from "./lib/paths.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { startMovieDb } from "../../tools/moviedb/index.js";

const web = join(repoRoot, "web");
const require = createRequire(join(web, "package.json"));
const PAGE = "library/metadata/testing/page.html";

let moviedb;
let outDir;
let server;
let browser;

async function buildPage() {
  const { build } = await import(pathToFileURL(require.resolve("vite")).href);
  const dir = await mkdtemp(join(tmpdir(), "zib-moviedb-page-"));
  const settings = {
    VITE_TMDB_API_KEY: moviedb.token,
    VITE_TMDB_API_BASE: moviedb.apiBase,
    VITE_TMDB_IMAGE_BASE: moviedb.imageBase,
  };
  const saved = Object.fromEntries(Object.keys(settings).map((k) => [k, process.env[k]]));
  Object.assign(process.env, settings);
  try {
    await build({
      root: web,
      configFile: false,
      logLevel: "warn",
      base: "./",
      build: {
        outDir: dir,
        emptyOutDir: true,
        target: "es2022",
        rollupOptions: { input: join(web, PAGE) },
      },
    });
  } finally {
    for (const [k, v] of Object.entries(saved)) {
      if (v === undefined) delete process.env[k];
      else process.env[k] = v;
    }
  }
  return dir;
}

before(async () => {
  moviedb = await startMovieDb();
  outDir = await buildPage();
  server = await serveFolder(outDir);
  browser = await launchBrowser({ locale: "en-US" });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await moviedb?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

test("a page of another origin reaches the stand-in with a token and shows a w780 picture", async () => {
  const page = await browser.newPage();
  await page.goto(`${server.url}${PAGE}?id=1007`);
  await page.waitForSelector("body[data-ready]", { state: "attached" });
  assert.equal(await page.evaluate(() => document.body.dataset.ready), "shown");
  const picture = await page.evaluate(() => {
    const image = document.getElementById("still");
    return { src: image.src, width: image.naturalWidth };
  });
  assert.match(picture.src, new RegExp(`^${moviedb.imageBase}/w780/`));
  assert.equal(picture.width, 780);
  assert.ok(await page.evaluate(() => document.body.dataset.title));

  const preflight = moviedb.requests.find(
    (r) => r.method === "OPTIONS" && r.path === "/3/movie/1007",
  );
  assert.ok(preflight, "no preflight");
  assert.match(String(preflight.headers["access-control-request-headers"]), /authorization/i);
  const [get] = moviedb.apiRequests();
  assert.equal(get.credential, "bearer");
  assert.doesNotMatch(get.query, /api_key/);
  assert.notEqual(get.headers.origin, moviedb.url);
});
