// The home screen in headless Chromium over the loopback provider and The Movie Database
// stand-in, the page built with their addresses: hero, shelves, cards and clock; the hero
// following a history card; the backdrop size; adult titles; genres; card presses; See all;
// the pages without a source or without anything watched; touch screens and phones.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "./lib/browser.mjs";
import { buildTestPage } from "./lib/look-build.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { startMovieDb } from "../../tools/moviedb/index.js";

const PAGE = "library/home/testing/page.html";
const SEED = 42;
const SIZES = { live: 30, movies: 300, series: 60 };
const waitFor = (check, ms = 20_000) => until(async () => check(), "the page to get there", ms);

let provider;
let moviedb;
let outDir;
let server;
let browser;
let page;
const errors = [];

/** The provider sends no CORS headers: the browser gets them added on the way. */
async function allowProvider(target) {
  await target.route(`${provider.url}/**`, async (route) => {
    const response = await route.fetch();
    await route.fulfill({
      response,
      headers: { ...response.headers(), "access-control-allow-origin": "*" },
    });
  });
}

const address = (query = "") =>
  `${server.url}${PAGE}?base=${encodeURIComponent(provider.url)}${query}`;

async function open(target, query = "") {
  await target.goto(address(query));
  await target.waitForSelector("body[data-ready]", {
    state: "attached",
    timeout: 60_000,
  });
}

const state = (target, fn, arg) => target.evaluate(fn, arg);
const heroKey = (target = page) =>
  target.evaluate(
    () => document.querySelector("[data-home-hero]")?.getAttribute("data-home-hero") ?? null,
  );

/** Films of the catalogue with a TMDB id and a provider genre, as the page loaded them. */
async function films(target) {
  return target.evaluate(() =>
    window.home.appStore
      .getState()
      .movies.filter((m) => typeof m.stream_id === "number")
      .map((m) => ({
        id: m.stream_id,
        name: m.name,
        genre: m.genre,
        tmdb: m.tmdb,
      })),
  );
}

/** A history: the first film with a resume position an hour ago, the others watched before. */
async function watch(target, ids, { positions = 1 } = {}) {
  await target.evaluate(
    ([list, count]) => {
      const s = window.home.appStore;
      const now = Date.now();
      const resumePositions = {};
      list.slice(0, count).forEach((id, i) => {
        resumePositions[`p1:movie:${id}`] = {
          time: 1200,
          duration: 5400,
          at: now - (i + 1) * 3_600_000,
        };
      });
      s.setState({ resumePositions, movieHistory: list.slice(count) });
    },
    [ids, positions],
  );
}

before(async () => {
  provider = await startProvider({
    seed: SEED,
    ...SIZES,
    trailers: false,
    username: "user",
    password: "pass",
  });
  moviedb = await startMovieDb({
    seed: SEED,
    movies: SIZES.movies,
    series: SIZES.series,
  });
  outDir = await buildTestPage(PAGE, {
    VITE_TMDB_API_KEY: moviedb.token,
    VITE_TMDB_API_BASE: moviedb.apiBase,
    VITE_TMDB_IMAGE_BASE: moviedb.imageBase,
  });
  server = await serveFolder(outDir);
  browser = await launchBrowser({ locale: "en-US" });
  page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(String(e)));
  await allowProvider(page);
  await open(page);
});

after(async () => {
  await browser?.close();
  await server?.close();
  await moviedb?.close();
  await provider?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

describe("home screen", () => {
  test("shows the hero, the shelves, their cards and the clock", async () => {
    const list = (await films(page)).filter((f) => f.tmdb !== undefined);
    await watch(
      page,
      list.slice(0, 4).map((f) => f.id),
    );
    await state(page, () =>
      window.home.appStore.setState({ favorites: [1, 2, 3], history: [4, 5] }),
    );
    await page.waitForSelector(`[data-home-hero="movie:${list[0].id}"] [data-hero-title]`, {
      timeout: 20_000,
    });
    for (const row of ["history", "favourites", "recentChannels", "latestFilms", "latestSeries"])
      await page.waitForSelector(`[data-home-row="${row}"] [data-home-card]`, {
        timeout: 20_000,
      });
    assert.match(await page.textContent("[data-hero-action]"), /^Resume · .+ left$/);
    assert.match(await page.textContent(".g-shelf-title"), /^History\s*4$/);
    await waitFor(() => page.$("[data-hero-image]"));
    await page.screenshot({ path: join(tmpdir(), "zib-home.png") });
    assert.deepEqual(errors, []);
  });

  test("scrolled, no card's rating shows through under the clock", async () => {
    // The ratings ("★ 7") in the cards' corners, marked for the style that hides them.
    const mark = () =>
      page.evaluate(() => {
        const ratings = [...document.querySelectorAll("[data-home-scroll] span")].filter(
          (s) => s.childElementCount === 0 && s.textContent.startsWith("★"),
        );
        for (const r of ratings) r.setAttribute("data-test-rating", "");
        return ratings.length;
      });
    // Full-screen wide, so that a shelf's last card ends under the clock, and low, so that
    // the shelves scroll up past it.
    await page.setViewportSize({ width: 1920, height: 520 });
    await waitFor(mark);
    const steps = await page.$eval("[data-home-scroll]", (e) => Math.floor(e.scrollHeight / 24));
    let seen = 0;
    for (let i = 1; i <= steps; i++) {
      await mark();
      const clip = await page.evaluate((top) => {
        document.querySelector("[data-home-scroll]").scrollTop = top;
        const clock = document.querySelector("[data-home-scroll] > span.fixed");
        const box = clock.getBoundingClientRect();
        const under = [...document.querySelectorAll("[data-test-rating]")].some((m) => {
          const r = m.getBoundingClientRect();
          return (
            r.right > box.left && r.left < box.right && r.bottom > box.top && r.top < box.bottom
          );
        });
        return under ? { x: box.left, y: box.top, width: box.width, height: box.height } : null;
      }, i * 24);
      if (!clip) continue;
      seen++;
      // The band under the clock fades in: past its transition, a rating must not change a pixel.
      await page.waitForFunction(() => {
        const band = document.querySelector("[data-home-band]");
        return getComputedStyle(band).opacity === "1" && band.getAnimations().length === 0;
      });
      const shown = await page.screenshot({ clip });
      const hide = await page.addStyleTag({
        content: "[data-test-rating] { visibility: hidden !important }",
      });
      const hidden = await page.screenshot({ clip });
      await hide.evaluate((style) => style.remove());
      assert.ok(shown.equals(hidden), `a rating shows under the clock at ${i * 24} px`);
    }
    const where = await page.evaluate(() => ({
      clock: document.querySelector("[data-home-scroll] > span.fixed").getBoundingClientRect(),
      right: Math.max(
        ...[...document.querySelectorAll("[data-test-rating]")].map(
          (m) => m.getBoundingClientRect().right,
        ),
      ),
    }));
    assert.ok(seen > 0, `no rating passes under the clock: ${JSON.stringify(where)}`);
    await page.$eval("[data-home-scroll]", (e) => (e.scrollTop = 0));
    await page.setViewportSize({ width: 1400, height: 900 });
  });

  test("the hero follows a history card after 500 ms, not after 300 ms", async () => {
    const list = (await films(page)).filter((f) => f.tmdb !== undefined);
    await watch(
      page,
      list.slice(4, 7).map((f) => f.id),
    );
    const first = `movie:${list[4].id}`;
    const second = `movie:${list[5].id}`;
    await waitFor(async () => (await heroKey()) === first);
    // Read inside the page: a busy thread delays both timers but never reorders them.
    const early = await page.evaluate(
      (key) =>
        new Promise((resolve) => {
          // The hero follows only where the user went: a key in the page first.
          const scroll = document.querySelector("[data-home-scroll]");
          scroll.dispatchEvent(
            new KeyboardEvent("keydown", { key: "Unidentified", bubbles: true }),
          );
          document.querySelector(`[data-home-row="history"] [data-card-key="${key}"]`).focus();
          setTimeout(
            () =>
              resolve(document.querySelector("[data-home-hero]").getAttribute("data-home-hero")),
            300,
          );
        }),
      second,
    );
    assert.equal(early, first);
    await waitFor(async () => (await heroKey()) === second);
  });

  test("a 1,100 px window asks for the w780 backdrop", async () => {
    const asked = [];
    const note = (request) => asked.push(request.url());
    page.on("request", note);
    try {
      await page.setViewportSize({ width: 1100, height: 800 });
      // A film whose Movie Database entry has a backdrop, which the hero then shows.
      const list = (await films(page)).filter(
        (f) => moviedb.world.details("movie", String(f.tmdb), new URLSearchParams())?.backdrop_path,
      );
      await watch(page, [list[2].id]);
      await waitFor(() => asked.some((u) => u.startsWith(moviedb.url) && u.includes("/w780/")));
      assert.ok(!asked.some((u) => u.startsWith(moviedb.url) && u.includes("/w1280/")));
    } finally {
      page.off("request", note);
      await page.setViewportSize({ width: 1400, height: 900 });
    }
  });

  test("the provider's genre wins over The Movie Database's", async () => {
    const list = (await films(page)).filter((f) => f.tmdb !== undefined && f.genre);
    const chosen = list.find((f) => {
      const details = moviedb.world.details("movie", String(f.tmdb), new URLSearchParams());
      const names = (details?.genres ?? []).map((g) => g.name);
      return names.length > 0 && !names.includes(f.genre);
    });
    assert.ok(chosen, "no film whose genres differ");
    await watch(page, [chosen.id]);
    await page.waitForSelector(`[data-home-hero="movie:${chosen.id}"]`, {
      timeout: 20_000,
    });
    // The Movie Database answered: its overview is the plot.
    const { overview } = moviedb.world.details("movie", String(chosen.tmdb), new URLSearchParams());
    await waitFor(async () =>
      ((await page.textContent("[data-home-hero]")) ?? "").includes(overview),
    );
    assert.match(
      await page.textContent("[data-hero-meta]"),
      new RegExp(chosen.genre.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")),
    );
  });

  test("an adult title makes no request to The Movie Database", async () => {
    await state(page, () => {
      const s = window.home.appStore;
      const adult = {
        stream_id: 987654,
        name: "Hot XXX Night (2021)",
        stream_type: "movie",
        category_id: "9999",
        tmdb: "555",
      };
      s.setState({
        movies: [adult, ...s.getState().movies],
        resumePositions: {
          "p1:movie:987654": { time: 600, duration: 3600, at: Date.now() },
        },
        movieHistory: [],
      });
    });
    await page.waitForSelector('[data-home-hero="movie:987654"]', {
      timeout: 20_000,
    });
    const before = moviedb.apiRequests().length;
    await page.waitForTimeout(1500);
    const asked = moviedb
      .apiRequests()
      .slice(before)
      .filter((r) => /555|Hot/.test(r.path + r.query));
    assert.deepEqual(asked, []);
  });

  test("a film plays from the history shelf and opens its page from latest films", async () => {
    const list = (await films(page)).filter((f) => f.tmdb !== undefined);
    await watch(page, [list[10].id]);
    const card = `[data-home-row="history"] [data-card-key="movie:${list[10].id}"]`;
    await page.click(card);
    await waitFor(async () =>
      String(await state(page, () => window.home.appStore.getState().player.url)).includes(
        `/movie/user/pass/${list[10].id}.`,
      ),
    );
    await state(page, () => window.home.appStore.getState().stopPlayback());
    await page.click('[data-home-row="latestFilms"] [data-home-card]');
    await page.waitForSelector("[data-movie-detail]", {
      state: "attached",
      timeout: 20_000,
    });
    await waitFor(() =>
      page.evaluate(() => document.activeElement?.closest("dialog[open]") != null),
    );
    await page.keyboard.press("Escape");
    await page.waitForSelector("dialog[open]", {
      state: "detached",
      timeout: 20_000,
    });
  });

  test("See all lands on its view", async () => {
    await page.click('[data-home-row="latestFilms"] [data-home-see-all]');
    const s = await state(page, () => {
      const { view, selectedMovieCategoryId, catalogSort } = window.home.appStore.getState();
      return { view, selectedMovieCategoryId, sort: catalogSort.movies };
    });
    assert.deepEqual(s, {
      view: "movies",
      selectedMovieCategoryId: null,
      sort: "release",
    });
  });
});

describe("pages without content", () => {
  test("no source: the text and the button that opens the subscriptions", async () => {
    const other = await browser.context.newPage();
    try {
      await open(other, "&source=none&lists=0");
      await other.waitForSelector("[data-home-no-source]", { timeout: 20_000 });
      assert.match(
        await other.textContent("[data-home-no-source]"),
        /Add a subscription to get started\./,
      );
      await other.click("[data-home-no-source] button");
      assert.equal(await other.evaluate(() => window.home.profilesOpened()), 1);
      await open(other, "&lists=0");
      await other.waitForSelector("[data-home-empty]", { timeout: 20_000 });
    } finally {
      await other.close();
    }
  });
});

describe("touch screens", () => {
  test("the hero never follows, and a phone shows the buttons in two columns", async () => {
    const touch = await launchBrowser({ locale: "en-US", hasTouch: true });
    try {
      const phone = await touch.newPage();
      await phone.setViewportSize({ width: 390, height: 844 });
      await allowProvider(phone);
      await open(phone);
      const list = (await films(phone)).filter((f) => f.tmdb !== undefined);
      await watch(
        phone,
        list.slice(0, 2).map((f) => f.id),
      );
      const first = `movie:${list[0].id}`;
      await waitFor(async () => (await heroKey(phone)) === first);
      await phone.focus(`[data-home-row="history"] [data-card-key="movie:${list[1].id}"]`);
      await phone.waitForTimeout(1000);
      assert.equal(await heroKey(phone), first);
      const grid = await phone.evaluate(
        () => getComputedStyle(document.querySelector("[data-hero-action]").parentElement).display,
      );
      assert.equal(grid, "grid");
      assert.equal(await phone.$(".fixed.right-8"), null, "no clock on phones");
    } finally {
      await touch.close();
    }
  });
});
