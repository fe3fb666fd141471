// The Guide key in full screen on a channel of another category than the list shows, in
// headless Chromium against the loopback provider and its media: the guide opens on the
// channel's own category and the channel plays on.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { openLiveApp } from "./lib/liveApp.mjs";
import { assertFocusInTopLayer, remoteKey } from "./lib/focusCheck.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

const WAIT = 60_000;

let provider;
let server;
let browser;

before(async () => {
  const media = createMedia({ dir: await mediaFixtures() });
  provider = await startProvider({ media, live: 30, movies: 2, series: 1 });
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
});

const stream = (i) => provider.catalogue.liveStream(i);

const openApp = () =>
  openLiveApp({
    browser,
    url: server.url,
    provider,
    profileId: "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d",
  });

/** The channel the player plays, read from its address. */
const playingId = (page) =>
  page.evaluate(() => {
    const url = document.querySelector("video[data-player-video]")?.getAttribute("data-url") ?? "";
    const m = /\/live\/[^/]+\/[^/]+\/(\d+)\./.exec(url);
    return m ? Number(m[1]) : null;
  });

/** A key, then focus must be on a visible control of the top layer. */
async function pressNow(page, key) {
  await page.keyboard.press(key);
  await assertFocusInTopLayer(page, `after ${key}`);
}

// Starts are throttled to one a second, and presses closer together count as a held key.
async function press(page, key) {
  await page.waitForTimeout(1100);
  await pressNow(page, key);
}

test("Guide on a channel outside the list's category opens its guide and plays on", async () => {
  const page = await openApp();
  const own = String(stream(0).category_id);
  const other = provider.catalogue.liveCategories
    .map((c) => String(c.category_id))
    .find((id) => id !== own);
  await page.locator('[data-tv-region="menu"] nav button[aria-label="Live"]').focus();
  await pressNow(page, "Enter");
  await page.locator('[data-live-list] [data-catalog-index="0"]').waitFor({ timeout: WAIT });
  // Another category's first channel, full screen.
  await page.locator(`[data-category-panel] [data-category="${other}"]`).focus();
  await page.waitForSelector(`[data-category="${other}"][aria-pressed="true"]`);
  await until(
    async () => (await page.locator("[data-live-list] [data-catalog-index]").count()) > 0,
    "the other category's rows",
    WAIT,
  );
  await page.locator('[data-live-list] [data-catalog-index="0"]').focus();
  await press(page, "Enter");
  await page.waitForSelector('[data-player-screen="live"]', { timeout: WAIT });
  // Its number zaps to the first channel, of the other category.
  await page.waitForTimeout(1100);
  for (const digit of String(stream(0).num)) await pressNow(page, digit);
  const first = Number(stream(0).stream_id);
  await until(
    async () => ((await playingId(page)) === first ? true : undefined),
    "channel 1",
    WAIT,
  );
  await page.waitForFunction(
    () => document.querySelector("video[data-player-video]")?.currentTime > 0.5,
    null,
    { timeout: WAIT },
  );

  await page.waitForTimeout(1100);
  // The remote's Guide key has no keyboard name: dispatched where the focus is.
  await remoteKey(page, "Guide");
  await page.waitForSelector("[data-epg-guide]", { timeout: WAIT });
  await page.waitForSelector(`[data-category="${own}"][aria-pressed="true"]`, { timeout: WAIT });
  // Still the same channel, its picture moving on in the preview.
  const then = await page.evaluate(
    () => document.querySelector("#live-preview-slot video[data-player-video]")?.currentTime ?? 0,
  );
  await page.waitForFunction(
    (t) =>
      (document.querySelector("#live-preview-slot video[data-player-video]")?.currentTime ?? 0) >
      t + 1,
    then,
    { timeout: WAIT },
  );
  assert.equal(await playingId(page), first);
  assert.deepEqual(page.errors, []);
  await page.close();
});
