// The search page in headless Chromium over lists of the loopback provider's catalogue: the
// delay before results, chips and shelves, recent searches, the history shelf, remote moves,
// touch screens, and no index build while the player has an address.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "./lib/browser.mjs";
import { assertFocusInTopLayer } from "./lib/focusCheck.mjs";
import { repoRoot } from "./lib/paths.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { createCatalogue } from "../../tools/provider/index.js";

const web = join(repoRoot, "web");
const require = createRequire(join(web, "package.json"));
const PAGE = "library/search/testing/page.html";

let outDir;
let server;
let browser;
let page;
const errors = [];

async function buildPage() {
  const { build } = await import(pathToFileURL(require.resolve("vite")).href);
  const dir = await mkdtemp(join(tmpdir(), "zib-search-"));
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

async function writeLists(dir) {
  const c = createCatalogue({ seed: 36, live: 300, movies: 2000, series: 300 });
  const lists = {
    live: Array.from({ length: c.sizes.live }, (_, i) => c.liveStream(i)),
    "live-categories": c.liveCategories,
    movies: Array.from({ length: c.sizes.movies }, (_, i) => c.movie(i)),
    "movies-categories": c.movieCategories,
    series: Array.from({ length: c.sizes.series }, (_, i) => c.series(i)),
    "series-categories": c.seriesCategories,
  };
  await mkdir(join(dir, "lists"));
  for (const [name, value] of Object.entries(lists)) {
    await writeFile(join(dir, "lists", `${name}.json`), JSON.stringify(value));
  }
}

before(async () => {
  outDir = await buildPage();
  await writeLists(outDir);
  server = await serveFolder(outDir);
  browser = await launchBrowser({ locale: "en-GB" });
  page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(String(e)));
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

const url = (query = "") => `${server.url}${PAGE.replace(/\.html$/, ".html")}${query}`;
const status = () => page.locator("[data-search-status]").first().textContent();
const chipCounts = () =>
  page.$$eval("[data-search-chip]", (chips) =>
    Object.fromEntries(
      chips.map((c) => [
        c.dataset.searchChip,
        c.querySelector("[data-chip-count]")?.textContent ?? null,
      ]),
    ),
  );
const shelves = () =>
  page.$$eval("[data-search-results] section", (s) => s.map((e) => e.getAttribute("aria-label")));
const focused = () =>
  page.evaluate(() => {
    const e = document.activeElement;
    return e?.getAttribute("data-search-key") !== null && e?.hasAttribute("data-search-key")
      ? "key"
      : (e?.getAttribute("data-search-chip") ??
          (e?.hasAttribute("data-shelf-item") ? "result" : e?.tagName));
  });
async function tap(key) {
  await page.waitForTimeout(80);
  await page.keyboard.press(key);
  await assertFocusInTopLayer(page, `after ${key}`);
}

async function open(query) {
  await page.goto(url(query));
  await page.waitForSelector("[data-search-key='0']");
  await page
    .waitForFunction(() => window.search?.built().live && window.search?.built().movies, null, {
      timeout: 30_000,
    })
    .catch(() => {});
}

test("typing, results after the pause, chips, filters, no results and remote moves", async () => {
  await page.goto(url());
  await page.waitForSelector("[data-search-key='0']");
  await page.focus("[data-search-key='0']");
  await page.waitForFunction(
    () => window.search.built().live && window.search.built().movies,
    null,
    { timeout: 30_000 },
  );
  await page.keyboard.press("d");
  assert.equal(await status(), "One more letter");
  const typed = Date.now();
  await page.keyboard.press("e");
  await page.waitForSelector("[data-search-results] section");
  assert.ok(Date.now() - typed >= 240, "results wait for the pause in typing");
  // One caret: the one the field draws while the keyboard row types, not the web view's too.
  const carets = await page.$eval("[data-search-field]", (field) => {
    field.focus();
    return {
      native: getComputedStyle(field).caretColor,
      drawn: field.parentElement.querySelectorAll(".search-caret").length,
    };
  });
  assert.deepEqual(carets, { native: "rgba(0, 0, 0, 0)", drawn: 1 });
  await page.focus("[data-search-key='0']");
  assert.deepEqual(await shelves(), ["Channels", "Films", "Series"]);
  const all = await chipCounts();
  assert.equal(Number(all.all), Number(all.live) + Number(all.movies) + Number(all.series));
  assert.ok(Number(all.movies) > 0);

  await page.click("[data-search-chip='movies']");
  assert.deepEqual(await shelves(), ["Films"]);
  assert.deepEqual(await chipCounts(), all, "a filter leaves the chip counts alone");
  await page.click("[data-search-chip='all']");

  // Keyboard → results → back up; keyboard ↑ chip; chip ↓ keyboard.
  await page.focus("[data-search-key='4']");
  await tap("ArrowDown");
  assert.equal(await focused(), "result");
  await tap("ArrowUp");
  assert.equal(await focused(), "key");
  await tap("ArrowUp");
  assert.equal(await focused(), "all");
  await tap("ArrowRight");
  assert.equal(await focused(), "movies");
  await tap("ArrowDown");
  assert.equal(await focused(), "key");

  for (const key of ["z", "q", "x"]) await page.keyboard.press(key);
  await page.waitForSelector("[data-search-status='none']");
  assert.equal(await status(), "No results for “dezqx”");
  assert.deepEqual(errors, []);
});

test("recent searches come back and Clear empties them", async () => {
  await page.evaluate(() => {
    window.search.searchStore.setState({ query: "", searched: "" });
    window.search.appStore.setState({
      player: { ...window.search.appStore.getState().player },
    });
  });
  await page.focus("[data-search-key='0']");
  await page.keyboard.press("d");
  await page.keyboard.press("e");
  await page.waitForSelector("[data-result='movie']");
  await page.click("[data-result='movie']");
  await page.waitForSelector("dialog[open]");
  await tap("Escape");
  await page.waitForFunction(() => !document.querySelector("dialog[open]"));
  await page.evaluate(() => window.search.searchStore.setState({ query: "", searched: "" }));
  await page.waitForSelector("[data-recent]");
  assert.equal(await page.locator("[data-recent]").first().textContent(), "de");
  await page.click("[data-clear-recent]");
  await page.waitForFunction(() => !document.querySelector("[data-recent]"));
  assert.equal(await focused(), "key", "Clear hands the focus back to the keyboard");
});

test("the loading line while films load, and no index build while something plays", async () => {
  await page.goto(url("?loading"));
  await page.waitForSelector("[data-search-key='0']");
  await page.evaluate(() => window.search.searchStore.setState({ query: "de", searched: "de" }));
  await page.waitForFunction(() => window.search.built().live, null, {
    timeout: 30_000,
  });
  await page.waitForFunction(
    () => document.querySelector("[data-search-status]")?.textContent === "Loading films…",
  );
  assert.equal(await status(), "Loading films…");

  await page.goto(url("?playing"));
  await page.waitForSelector("[data-search-key='0']");
  await page.evaluate(() => window.search.searchStore.setState({ query: "de", searched: "de" }));
  await page.waitForTimeout(600);
  assert.deepEqual(await page.evaluate(() => window.search.built()), {
    live: false,
    movies: false,
  });
  await page.evaluate(() => window.search.appStore.getState().setPlayer({ url: null }));
  await page.waitForFunction(
    () => window.search.built().live && window.search.built().movies,
    null,
    { timeout: 30_000 },
  );
});

test("on a touch phone the field is typed in directly", async () => {
  const phone = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(phone);
  await cdp.send("Emulation.setTouchEmulationEnabled", {
    enabled: true,
    maxTouchPoints: 5,
  });
  await cdp.send("Emulation.setEmitTouchEventsForMouse", {
    enabled: true,
    configuration: "mobile",
  });
  await cdp.send("Emulation.setDeviceMetricsOverride", {
    width: 390,
    height: 800,
    deviceScaleFactor: 2,
    mobile: true,
  });
  try {
    await phone.goto(url());
    await phone.waitForSelector("[data-search-field]");
    assert.ok(
      await phone.evaluate(() => matchMedia("(pointer: coarse)").matches),
      "a touch screen",
    );
    assert.equal(await phone.locator("[data-search-key]").count(), 0, "no on-screen keyboard");
    assert.equal(await phone.locator("[data-search-field]").getAttribute("readonly"), null);
    await phone.fill("[data-search-field]", "de");
    await phone.waitForSelector("[data-search-results] section", {
      timeout: 30_000,
    });
  } finally {
    await phone.close();
  }
});

test("the history shelf: started first, newest first, filtered by the chips, gone once a query is searchable", async () => {
  await page.goto(url());
  await page.waitForSelector("[data-search-key='0']");
  const picked = await page.evaluate(() => {
    const { appStore } = window.search;
    const state = appStore.getState();
    const started = state.movies[0];
    // Another work: neither its id nor the start of its name is shared, so it is its own group.
    const seen = state.movies.find(
      (m) =>
        m.tmdb !== started.tmdb && String(m.name).slice(0, 6) !== String(started.name).slice(0, 6),
    );
    const show = state.series[2];
    const channel = state.liveStreams[1];
    const start = Math.floor(Date.now() / 1000) - 7200;
    appStore.setState({
      activeProfileId: "s",
      movieHistory: [seen.stream_id],
      watched: { [`s:movie:${seen.stream_id}`]: 5_000 },
      resumePositions: {
        [`s:movie:${started.stream_id}`]: {
          time: 300,
          duration: 600,
          at: 3_000,
        },
        "s:episode:9001": {
          time: 5,
          duration: 50,
          at: 2_000,
          series: show.series_id,
          season: 1,
          episode: 2,
        },
        [`s:replay:${channel.stream_id}_${start}`]: {
          time: 600,
          duration: 3600,
          at: 4_000,
          title: "Le Grand Match",
        },
      },
    });
    return { started: started.name, seen: seen.name, show: show.name };
  });
  // The page works once something in it has the focus.
  await page.focus("[data-search-key='0']");
  const history = "section[aria-label='History'] [data-result]";
  await page.waitForSelector(history);
  const cards = () =>
    page.$$eval(history, (list) =>
      list.map((card) => ({
        kind: card.dataset.result,
        text: card.textContent,
      })),
    );
  const shown = await cards();
  assert.deepEqual(
    shown.map((c) => c.kind),
    ["replay", "movie", "series", "movie"],
    "started ones newest first, then the merely watched film",
  );
  assert.match(shown[0].text, /Le Grand Match/);
  assert.match(shown[2].text, /S1 E2/, "the series card names its episode");
  assert.match(shown[3].text, /Watched/);

  await page.click("[data-search-chip='movies']");
  assert.deepEqual(
    (await cards()).map((c) => c.kind),
    ["movie", "movie"],
  );
  await page.click("[data-search-chip='all']");

  // A history card opens its film without remembering a search.
  const recentBefore = await page.evaluate(() =>
    JSON.stringify(window.search.recentSearchStore.getState().byViewer),
  );
  await page.click(`${history} >> nth=1`);
  await page.waitForSelector("dialog[open]");
  await tap("Escape");
  await page.waitForFunction(() => !document.querySelector("dialog[open]"));
  assert.equal(
    await page.evaluate(() => JSON.stringify(window.search.recentSearchStore.getState().byViewer)),
    recentBefore,
  );

  await page.evaluate(() => window.search.searchStore.setState({ query: "de", searched: "de" }));
  await page.waitForSelector("[data-result='movie']");
  assert.equal(await page.locator("section[aria-label='History']").count(), 0);
  assert.deepEqual(errors, []);
});
