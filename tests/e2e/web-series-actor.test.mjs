// The series and actor pages in headless Chromium against the loopback provider (no movie
// database credential): version chips with the focus kept on the primary action, the resume
// label, the fallback carry-on that plays once a slow info arrives and nothing after a
// failure, the episodes page with its retry, and an actor found by name from a cast chip.
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { installProviderBridge, nodeFetch } from "./fixtures/subscriptions/providerBridge.mjs";
import { seriesInfo, startProvider } from "../../tools/provider/index.js";

const STATE_FILE = "zibtv-state.bin";
const PROFILE = "5b0c6a1e-9d2f-4e3a-8b7c-0f1e2d3c4b5a";

let provider;
let server;
let browser;
let page;

/** The provider's episode of a series by season and number. */
function episodeOf(seriesId, season, number) {
  const info = seriesInfo(provider.catalogue, seriesId);
  const episode = (info.episodes[String(season)] ?? []).find(
    (e) => Number(e.episode_num) === number,
  );
  assert.ok(episode, `S${season} E${number} of series ${seriesId}`);
  return Number(episode.id);
}

const resumeOf = (seriesId, season, number, time) => [
  `${PROFILE}:episode:${episodeOf(seriesId, season, number)}`,
  {
    time,
    duration: 1800,
    at: Date.now() - 60_000,
    series: seriesId,
    season,
    episode: number,
  },
];

before(async () => {
  provider = await startProvider({ live: 5, movies: 60, series: 20 });
  const state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    playbackPreference: "external",
    ...loopbackSubscription(provider, PROFILE),
    resumePositions: Object.fromEntries([
      resumeOf(4, 1, 2, 600),
      resumeOf(1, 2, 3, 300),
      resumeOf(2, 1, 1, 120),
    ]),
  };
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
  page = await browser.context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  await page.exposeFunction("__zibNodeFetch", nodeFetch);
  await page.addInitScript(installFakeShell, {
    files: { [STATE_FILE]: { state: JSON.stringify(state) } },
  });
  await page.addInitScript(installProviderBridge);
  await page.goto(server.url);
  await page.waitForSelector('[data-testid="app-root"]', { timeout: 60000 });
  await openSearch();
});

async function openSearch() {
  await page.locator('[data-tv-region="menu"] nav button').first().focus();
  await page.keyboard.press("Enter");
  await page.waitForSelector("[data-search-field]");
}
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
});

const focused = (selector) => page.evaluate((s) => !!document.activeElement?.matches(s), selector);
const mpvCalls = () =>
  page.evaluate(() =>
    window.__fakeShell.calls.filter((c) => c.cmd === "play_with_mpv").map((c) => c.args),
  );
const closeTop = () => page.keyboard.press("Escape");

async function openSeries(query, id) {
  // Whatever an earlier case left open closes first.
  await until(async () => {
    if ((await page.locator("dialog[open]").count()) === 0) return true;
    await closeTop();
    await page.waitForTimeout(200);
    return false;
  }, "every page closed");
  const field = page.locator("[data-search-field]");
  if ((await field.count()) === 0) await openSearch();
  // A click turns the field into a system-keyboard field.
  await field.click();
  await field.fill(query);
  const card = page.locator(`[data-result="series"]`).filter({ hasText: query }).first();
  await card.waitFor({ timeout: 60000 });
  await card.click();
  await page.waitForSelector(`dialog[open] [data-series-detail="${id}"]`, {
    state: "attached",
  });
}

test("chips switch versions while the primary action keeps the focus", async () => {
  await openSeries("Dernier Marseille", 4);
  const carry = page.locator("dialog[open] [data-carry-on]");
  await until(async () => (await carry.count()) === 1);
  assert.equal(await carry.textContent(), "Resume · S1 E2 · 10 min");
  await until(() => focused("[data-carry-on]"));
  const chips = page.locator("dialog[open] [data-version-chip]");
  assert.ok((await chips.count()) >= 2);
  assert.equal(await page.locator('[data-version-chip="4"]').getAttribute("aria-pressed"), "true");

  await page.locator('[data-version-chip="3"]').click();
  // Series 3 has nothing started: the episodes button becomes the primary "Watch".
  await until(async () => (await carry.count()) === 0);
  const episodes = page.locator("dialog[open] [data-episodes-button]");
  assert.equal((await episodes.textContent()).trim(), "Watch");
  await until(() => focused("[data-episodes-button][data-media-primary]"));
  assert.equal(await page.locator('[data-version-chip="3"]').getAttribute("aria-pressed"), "true");

  await episodes.click();
  await page.waitForSelector("dialog[open] [data-episode-id], dialog[open] [data-episode]", {
    state: "attached",
    timeout: 20000,
  });
  await closeTop();
  await until(() => focused("[data-episodes-button]"));
  await closeTop();
});

test("a carry-on asked for while the info is slow plays once it arrives", async () => {
  provider.setFaults("delay=2500,action=get_series_info");
  try {
    await openSeries("Empire", 1);
    const carry = page.locator("dialog[open] [data-carry-on]");
    await carry.waitFor();
    assert.equal(await carry.textContent(), "Resume · S2 E3 · 5 min");
    const before = (await mpvCalls()).length;
    await carry.click();
    const wanted = episodeOf(1, 2, 3);
    await until(async () => (await mpvCalls()).length > before, "the episode asked of mpv", 20000);
    const call = (await mpvCalls()).at(-1);
    assert.match(JSON.stringify(call), new RegExp(`/${wanted}\\.`));
  } finally {
    provider.setFaults(null);
  }
  await closeTop();
});

test("a failed info plays nothing; the episodes page shows the error and retries", async () => {
  provider.setFaults("delay=1500,status=503,action=get_series_info");
  try {
    await openSeries("letzte Drache", 2);
    const carry = page.locator("dialog[open] [data-carry-on]");
    await carry.waitFor();
    const before = (await mpvCalls()).length;
    await carry.click();
    const episodes = page.locator("dialog[open] [data-episodes-button]");
    // The info failed: the fallback is gone, the episodes button is the primary action.
    await until(async () => (await carry.count()) === 0);
    assert.equal((await mpvCalls()).length, before);
    await episodes.click();
    await page.locator("dialog[open] [data-episodes-retry]").first().waitFor();
  } finally {
    provider.setFaults(null);
  }
  await page.locator("dialog[open] [data-episodes-retry]").first().click();
  await page
    .locator("dialog[open] [data-episode-row] [data-episode-id]")
    .first()
    .waitFor({ timeout: 20000 });
  await closeTop();
  await closeTop();
});

test("a cast chip from the provider's text opens the actor page, found by name", async () => {
  await openSeries("Empire", 1);
  const chip = page.locator('dialog[open] [data-cast-member="Yuki Mori"]');
  await chip.click();
  await page.waitForSelector('dialog[open] [data-actor-page="Yuki Mori"]', {
    state: "attached",
  });
  const footer = page.locator('[data-actor-page="Yuki Mori"] [data-actor-footer]');
  assert.equal(await footer.textContent(), "Found by name in your subscription’s details.");
  const status = page.locator('[data-actor-page="Yuki Mori"] [data-actor-status]');
  await until(async () => /in your subscription|None of/.test(await status.textContent()));
  const expected = [];
  const c = provider.catalogue;
  for (let i = 0; i < c.sizes.movies; i++)
    if (String(c.movie(i).cast ?? "").includes("Yuki Mori"))
      expected.push(`m${c.movie(i).stream_id}`);
  for (let i = 0; i < c.sizes.series; i++)
    if (String(c.series(i).cast ?? "").includes("Yuki Mori"))
      expected.push(`s${c.series(i).series_id}`);
  assert.ok(expected.length > 0);
  const tiles = page.locator('[data-actor-page="Yuki Mori"] [data-catalog-index]');
  await until(async () => (await tiles.count()) > 0);
  await until(() => focused('[data-catalog-index="0"]'), "the first tile focused");
  // Versions fold into one tile, so there may be fewer tiles than titles, never more.
  const count = await tiles.count();
  assert.ok(count <= expected.length, `${count} tiles for ${expected.length} titles`);
  assert.equal(
    await status.textContent(),
    count === 1
      ? "1 film or series in your subscription"
      : `${count} films and series in your subscription`,
  );

  await tiles.first().click();
  await page.waitForSelector(
    "dialog[open] [data-series-detail], dialog[open] [data-movie-detail]",
    {
      state: "attached",
    },
  );
  await closeTop();
  await until(() => focused('[data-catalog-index="0"]'));
  assert.deepEqual(page.errors, []);
});
