// The film page, its trailer page and the episodes page in headless Chromium over the
// loopback provider, The Movie Database stand-in and the YouTube stand-in, the page built
// with their addresses. One browser and one page load serve every case.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "./lib/browser.mjs";
import { assertFocusInTopLayer } from "./lib/focusCheck.mjs";
import { buildTestPage } from "./lib/look-build.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { until } from "./lib/until.mjs";

// Generous bounds: a loaded machine is slow, and a pass returns as soon as the page is there.
const waitFor = (check, ms = 15_000) => until(async () => check(), "the page to get there", ms);
import { createCatalogue, startProvider } from "../../tools/provider/index.js";
import { startMovieDb } from "../../tools/moviedb/index.js";
import { startTrailers } from "../../tools/trailers/index.js";

const PAGE = "library/film/testing/page.html";
const SEED = 37;
const SIZES = { live: 10, movies: 300, series: 60 };
const PROVIDER_TRAILER = "dQw4w9WgXcQ";

let provider;
let moviedb;
let trailers;
let outDir;
let server;
let browser;
let page;
const errors = [];

const buildPage = () =>
  buildTestPage(PAGE, {
    VITE_TMDB_API_KEY: moviedb.token,
    VITE_TMDB_API_BASE: moviedb.apiBase,
    VITE_TMDB_IMAGE_BASE: moviedb.imageBase,
    VITE_YOUTUBE_ORIGIN: trailers.origin,
    VITE_YOUTUBE_EMBED_ORIGIN: trailers.embedOrigin,
  });

/** Films of the catalogue with a number id, a trailer, a TMDB id and other versions. */
function pickFilms() {
  const c = createCatalogue({ seed: SEED, ...SIZES });
  const films = Array.from({ length: c.sizes.movies }, (_, i) => c.movie(i));
  const sameWork = (a, b) => a.title === b.title && a.year === b.year && a.year !== null;
  const usable = films.filter((m) => typeof m.stream_id === "number");
  const full = usable.find(
    (m) =>
      m.youtube_trailer === PROVIDER_TRAILER &&
      m.tmdb !== undefined &&
      films.filter((o) => sameWork(o, m)).length >= 2,
  );
  const others = usable.filter((m) => m !== full && m.tmdb !== undefined);
  assert.ok(full && others.length >= 3, "the catalogue has no film for the page");
  return { full, plain: others[0], adult: others[1], spare: others[2] };
}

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

const film = (expression, arg) => page.evaluate(expression, arg);
const focused = () =>
  page.evaluate(() => {
    const e = document.activeElement;
    if (!e) return "";
    const marks = [...e.attributes].filter((a) => a.name !== "class" && a.name !== "style");
    return `<${e.tagName.toLowerCase()} ${marks.map((a) => `${a.name}="${a.value}"`).join(" ")}>`;
  });
const openFilm = async (id, options = {}) => {
  await film(([n, o]) => window.film.open(n, o), [id, options]);
  await page.waitForSelector(`[data-movie-detail="${id}"]`, {
    state: "attached",
  });
};
const closeAll = async () => {
  await film(() => window.film.close());
  await page.waitForSelector("dialog[open]", { state: "detached" });
};

let films;

// A remote's pace: presses closer than a held key's repeat would count as one.
const press = async (key) => {
  await page.keyboard.press(key);
  await page.waitForTimeout(150);
  await assertFocusInTopLayer(page, `after ${key}`);
};

before(async () => {
  films = pickFilms();
  provider = await startProvider({
    seed: SEED,
    ...SIZES,
    username: "user",
    password: "pass",
  });
  moviedb = await startMovieDb({
    seed: SEED,
    movies: SIZES.movies,
    series: SIZES.series,
  });
  trailers = await startTrailers();
  outDir = await buildPage();
  server = await serveFolder(outDir);
  browser = await launchBrowser({ locale: "en-US" });
  page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(String(e)));
  await allowProvider(page);
  await page.goto(`${server.url}${PAGE}?base=${encodeURIComponent(provider.url)}`);
  await page.waitForSelector("body[data-ready]", {
    state: "attached",
    timeout: 30_000,
  });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await trailers?.close();
  await moviedb?.close();
  await provider?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

describe("film page", () => {
  test("shows every block of the layout", async () => {
    const { full } = films;
    await openFilm(full.stream_id);
    for (const block of [
      "[data-detail-logo]",
      "[data-detail-backdrop]",
      "[data-detail-facts]",
      "[data-detail-score]",
      "[data-detail-tags]",
      "[data-media-versions]",
      "[data-detail-cast]",
      "[data-detail-pictures]",
    ])
      await page.waitForSelector(block, { timeout: 15_000 });
    await page.waitForSelector("[data-trailer-button][aria-disabled=false]", {
      timeout: 15_000,
    });
    const plot = await page.textContent("[data-detail-plot]");
    assert.ok(plot && plot.trim().length > 0, "no plot");
    assert.match(await page.textContent("[data-detail-facts]"), /TMDB/);
    assert.match(await page.textContent("[data-media-primary]"), /Watch/);
    assert.match(await focused(), /data-media-primary/);
    await page.screenshot({ path: join(tmpdir(), "zib-film-page.png") });

    // A chip picks the version and hands the focus back to the play button.
    const chips = await page.$$("[data-version]");
    const other = chips.length > 1 ? chips[1] : chips[0];
    await other.click();
    assert.equal(await other.getAttribute("aria-pressed"), "true");
    assert.match(await focused(), /data-media-primary/);
    await page.keyboard.press("Escape");
    await assertFocusInTopLayer(page, "after Escape");
    await page.waitForSelector("dialog[open]", { state: "detached" });
    assert.match(await focused(), /data-opener/);
  });

  test("a backdrop that never loads keeps the poster; a failing logo keeps the title", async () => {
    const held = [];
    await page.route(/\/w1280\//, (route) => held.push(route));
    await page.route(/-logo-/, (route) => route.abort());
    try {
      await openFilm(films.plain.stream_id);
      await page.waitForSelector("[data-detail-poster]", { timeout: 10_000 });
      await page.waitForSelector("[data-detail-cast]", { timeout: 15_000 });
      await waitFor(() => held.length > 0, 10_000);
      await page.waitForTimeout(300);
      assert.equal(await page.$("[data-detail-backdrop]"), null);
      assert.equal(await page.$("[data-detail-logo]"), null);
      const heading = await page.textContent("dialog[open] h2");
      assert.ok(heading && heading.trim().length > 0, "no title");
    } finally {
      await page.unroute(/\/w1280\//);
      await page.unroute(/-logo-/);
      await Promise.all(held.map((route) => route.abort().catch(() => {})));
      await closeAll();
    }
  });

  test("from the start with a 25-minute position", async () => {
    const { full } = films;
    await film((id) => {
      window.film.appStore.setState({
        resumePositions: {
          [`p1:movie:${id}`]: { time: 1500, duration: 6000, at: Date.now() },
        },
      });
    }, full.stream_id);
    await openFilm(full.stream_id, { fromStart: true });
    await page.waitForSelector("[data-media-resume]");
    assert.equal((await page.textContent("[data-media-primary]")).trim(), "Play from the start");
    assert.equal((await page.textContent("[data-media-resume]")).trim(), "Resume · 25 min");
    // Only the version with the position resumes: pick it first.
    await page.click("[data-media-primary]");
    const fromTop = await film(() => window.film.player());
    assert.equal(fromTop.resumeAt, 0);
    assert.match(fromTop.url, /\/movie\/user\/pass\/\d+\./);
    await page.click("[data-media-resume]");
    const resumed = await film(() => window.film.player());
    assert.equal(resumed.resumeAt, 1500, JSON.stringify(resumed));
    await closeAll();
    await film(() => window.film.appStore.getState().stopPlayback());
  });

  test("an adult film asks nothing of The Movie Database", async () => {
    const { adult } = films;
    await film((id) => {
      const { movies, movieCategories } = window.film.appStore.getState();
      window.film.appStore.setState({
        movieCategories: [...movieCategories, { category_id: "9999", category_name: "XXX Adult" }],
        movies: movies.map((m) => (Number(m.stream_id) === id ? { ...m, category_id: "9999" } : m)),
      });
    }, adult.stream_id);
    const before = moviedb.apiRequests().length;
    await openFilm(adult.stream_id);
    await page.waitForTimeout(2500);
    assert.equal(moviedb.apiRequests().length, before);
    assert.doesNotMatch(await page.textContent("[data-detail-facts]"), /TMDB/);
    await closeAll();
  });
});

describe("trailer page", () => {
  const openTrailer = async (playback) => {
    trailers.setVideo(PROVIDER_TRAILER, { playback });
    await openFilm(films.full.stream_id);
    await page.click("[data-trailer-button][aria-disabled=false]", {
      timeout: 15_000,
    });
    await page.waitForSelector("[data-trailer-page]");
  };
  const playing = () =>
    waitFor(
      () => trailers.commands.some((c) => c.func === "setOption" && c.id === PROVIDER_TRAILER),
      { timeout: 10_000 },
    );

  test("plays, hides its bar, shows it on a first key and closes on Back", async () => {
    const from = trailers.commands.length;
    await openTrailer("play");
    await playing();
    // It plays sandboxed: it may neither move the page nor open windows.
    assert.equal(
      await page.getAttribute("[data-trailer-frame]", "sandbox"),
      "allow-scripts allow-same-origin allow-presentation",
    );
    assert.match(await focused(), /data-trailer-play/);
    await page.waitForSelector("[data-trailer-bar]:not([data-shown])", {
      timeout: 8000,
    });
    await page.keyboard.press("Enter");
    await assertFocusInTopLayer(page, "after Enter");
    await page.waitForSelector("[data-trailer-bar][data-shown]");
    await page.waitForTimeout(400);
    const sent = trailers.commands.slice(from);
    assert.ok(!sent.some((c) => c.func === "pauseVideo"), "the first key paused");
    await page.keyboard.press("Enter");
    await assertFocusInTopLayer(page, "after Enter");
    await waitFor(() => trailers.commands.some((c) => c.func === "pauseVideo"), 15_000);
    await page.click('[aria-label="Forward 10 s"]');
    await waitFor(() => trailers.commands.some((c) => c.func === "seekTo"), 15_000);
    await page.keyboard.press("Escape");
    await assertFocusInTopLayer(page, "after Escape");
    await page.waitForSelector("[data-trailer-page]", {
      state: "detached",
      timeout: 15_000,
    });
    assert.match(await focused(), /data-trailer-button/);
    const mine = trailers.commands.slice(from);
    assert.ok(mine.some((c) => c.kind === "listening"));
    for (const c of mine) assert.equal(c.origin, trailers.embedOrigin, JSON.stringify(c));
    await closeAll();
  });

  test("the end of the trailer closes its page", async () => {
    await openTrailer("end");
    await page.waitForSelector("[data-trailer-page]", {
      state: "detached",
      timeout: 15_000,
    });
    await closeAll();
  });

  for (const [playback, wait] of [
    ["error", 15_000],
    ["never", 30_000],
  ])
    test(`a trailer that ends in "${playback}" offers YouTube`, async () => {
      await openTrailer(playback);
      await page.waitForSelector("[data-trailer-youtube]", { timeout: wait });
      assert.equal(await page.$("[data-trailer-frame]"), null);
      await waitFor(async () => /data-trailer-youtube/.test(await focused()), 15_000);
      assert.match(await page.textContent("[data-trailer-page]"), /can’t play in ZibTV/);
      await closeAll();
    });

  test("a frame that went elsewhere receives no command", async () => {
    await openTrailer("wander");
    await waitFor(() => trailers.requests.some((r) => r.path === "/elsewhere"), 10_000);
    await page.waitForTimeout(500);
    await page.click("[data-trailer-play]");
    await page.click('[aria-label="Back 10 s"]');
    await page.waitForTimeout(500);
    assert.deepEqual(
      trailers.commands.filter((c) => c.kind === "elsewhere"),
      [],
    );
    await closeAll();
  });

  test("a vanished provider trailer gives way to the one of The Movie Database", async () => {
    trailers.setVideo(PROVIDER_TRAILER, { oembed: 404 });
    await page.reload();
    await page.waitForSelector("body[data-ready]", {
      state: "attached",
      timeout: 30_000,
    });
    await openFilm(films.spare.stream_id);
    await page.waitForSelector("[data-trailer-button][aria-disabled=false]", {
      timeout: 15_000,
    });
    trailers.setVideo(PROVIDER_TRAILER, { oembed: 200 });
    const asked = trailers.oembedRequests().map((r) => new URLSearchParams(r.query).get("url"));
    assert.ok(
      asked.some((u) => u && !u.endsWith(PROVIDER_TRAILER)),
      "TMDB's trailer was not checked",
    );
    await closeAll();
  });
});

describe("episodes page", () => {
  const c = createCatalogue({ seed: SEED, ...SIZES });
  const seriesIds = Array.from({ length: c.sizes.series }, (_, i) => c.series(i).series_id).filter(
    (id) => typeof id === "number",
  );
  const openEpisodes = async (id) => {
    await film((n) => window.film.episodes(n), id);
    await page.waitForSelector("[data-episodes-page]");
  };
  const pressed = () => page.getAttribute("[data-season][aria-pressed='true']", "data-season");

  test("moves between chips and tiles and reopens where it was left", async () => {
    const id = seriesIds[0];
    await openEpisodes(id);
    await page.waitForSelector("[data-episode-id]");
    await waitFor(async () => /data-episode-id/.test(await focused()));
    const chips = await page.$$("[data-season]");
    await press("ArrowRight");
    await waitFor(async () => /data-episode-id/.test(await focused()));
    // The focused tile's ring, outside its box by the outline and its gap, is not clipped.
    const ring = await page.evaluate(() => {
      const tile = document.activeElement;
      const style = getComputedStyle(tile);
      const out = parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset);
      const box = tile.getBoundingClientRect();
      const clip = tile.closest("[data-episode-row]").getBoundingClientRect();
      return {
        out,
        left: box.left - out - clip.left,
        top: box.top - out - clip.top,
        right: clip.right - (box.right + out),
        bottom: clip.bottom - (box.bottom + out),
      };
    });
    assert.ok(ring.out > 0, "the tile shows a ring");
    for (const side of ["left", "top", "right", "bottom"])
      assert.ok(ring[side] >= -0.5, `the ring is cut on the ${side} by ${-ring[side]} px`);
    await press("ArrowUp");
    await waitFor(async () => /data-season/.test(await focused()));
    const first = await pressed();
    if (chips.length > 1) {
      await press("ArrowRight");
      await waitFor(async () => (await pressed()) !== first);
    }
    await press("ArrowDown");
    await waitFor(async () => /data-episode-id/.test(await focused()));
    const focusedEpisode = () => page.evaluate(() => document.activeElement?.dataset.episodeId);
    const before = await focusedEpisode();
    const more = await page.evaluate(
      () =>
        document.activeElement.closest("[data-episode-row]").querySelectorAll("[data-episode-id]")
          .length > 1,
    );
    await press("ArrowRight");
    // Right moves on to the next tile where there is one: the one to be found again.
    if (more) await waitFor(async () => (await focusedEpisode()) !== before);
    const season = await pressed();
    const episode = await focusedEpisode();
    await press("Escape");
    await page.waitForSelector("[data-episodes-page]", { state: "detached" });
    await openEpisodes(id);
    await waitFor(async () => (await focused()).includes(`data-episode-id="${episode}"`), 15_000);
    assert.equal(await pressed(), season);
    await closeAll();
  });

  test("shows loading, an error with retry, and no episodes", async () => {
    const [slow, broken, empty] = seriesIds.slice(1, 4).map(String);
    let release;
    const held = new Promise((ok) => (release = ok));
    await page.route(/action=get_series_info/, async (route) => {
      const url = new URL(route.request().url());
      const asked = url.searchParams.get("series_id");
      if (asked === slow) await held;
      if (asked === broken) return route.fulfill({ status: 500, body: "down" });
      if (asked === empty)
        return route.fulfill({
          status: 200,
          contentType: "application/json",
          headers: { "access-control-allow-origin": "*" },
          body: JSON.stringify({ seasons: [], info: {}, episodes: {} }),
        });
      await route.fallback();
    });
    try {
      await openEpisodes(Number(slow));
      await page.waitForSelector("[data-episodes-loading]");
      release();
      await page.waitForSelector("[data-episode-id]", { timeout: 10_000 });
      await closeAll();

      await openEpisodes(Number(broken));
      await page.waitForSelector("[data-episodes-retry]", { timeout: 10_000 });
      await page.unroute(/action=get_series_info/);
      await allowProvider(page);
      await page.click("[data-episodes-retry]");
      await page.waitForSelector("[data-episode-id]", { timeout: 10_000 });
      await closeAll();
    } finally {
      await page.unroute(/action=get_series_info/).catch(() => {});
    }
    await page.route(/action=get_series_info/, (route) =>
      route.fulfill({
        status: 200,
        contentType: "application/json",
        headers: { "access-control-allow-origin": "*" },
        body: JSON.stringify({ seasons: [], info: {}, episodes: {} }),
      }),
    );
    try {
      await openEpisodes(Number(empty));
      await page.waitForSelector("[data-episodes-empty]", { timeout: 10_000 });
      assert.equal(
        (await page.textContent("[data-episodes-empty]")).trim(),
        "No episodes available.",
      );
      await closeAll();
    } finally {
      await page.unroute(/action=get_series_info/);
    }
  });

  test("no page error along the way", () => {
    assert.deepEqual(errors, []);
  });
});
