// The player's live view in headless Chromium, the whole interface against the loopback
// provider with its media: zapping with wrap-around, typed numbers, the channel list overlay,
// a long OK for a favourite, the banner's guide, the guide key, and a kids viewer who never
// reaches a locked category.
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { installProviderBridge, nodeFetch } from "./fixtures/subscriptions/providerBridge.mjs";
import { schedule, startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

const STATE_FILE = "zibtv-state.bin";
const PROFILE = "5b6c7d8e-9f00-4a1b-8c2d-3e4f5a6b7c8d";
const CHANNELS = 130;
const WAIT = 60_000;
const ZONE = "Europe/Paris";

let provider;
let server;
let browser;

before(async () => {
  const media = createMedia({ dir: await mediaFixtures() });
  provider = await startProvider({ media, live: CHANNELS, movies: 5, series: 2, timezone: ZONE });
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
});

const stream = (i) => provider.catalogue.liveStream(i);
const idOf = (i) => Number(stream(i).stream_id);

async function openApp(extra = {}) {
  const page = await browser.context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  const state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...loopbackSubscription(provider, PROFILE),
    groupQualities: false,
    ...extra,
  };
  await page.exposeFunction("__zibNodeFetch", nodeFetch);
  await page.addInitScript(installFakeShell, { files: { [STATE_FILE]: { state: JSON.stringify(state) } } });
  await page.addInitScript(installProviderBridge);
  // Headless Chromium here counts no decoded sound, which would hand every channel to mpv.
  await page.addInitScript(() =>
    Object.defineProperty(HTMLMediaElement.prototype, "webkitAudioDecodedByteCount", { get: () => 1 }),
  );
  await page.goto(server.url);
  await page.waitForSelector('[data-testid="app-root"]', { timeout: WAIT });
  return page;
}

/** The channel the player plays, read from its address. */
const playingId = (page) =>
  page.evaluate(() => {
    const url = document.querySelector("video[data-player-video]")?.getAttribute("data-url") ?? "";
    const m = /\/live\/[^/]+\/[^/]+\/(\d+)\./.exec(url);
    return m ? Number(m[1]) : null;
  });

async function waitPlaying(page, id, what = `channel ${id} playing`) {
  await until(async () => ((await playingId(page)) === id ? true : undefined), what, WAIT);
}

/** The picture moving and no error panel: the keys that an error leaves to its buttons work. */
async function settled(page) {
  await page.waitForFunction(
    () =>
      document.querySelector("video[data-player-video]")?.currentTime > 0.5 &&
      !document.querySelector("[data-player-retry]"),
    null,
    { timeout: WAIT },
  );
}

// Starts are throttled to one a second, and presses closer together count as a held key.
async function press(page, key) {
  await page.waitForTimeout(1100);
  await page.keyboard.press(key);
}

/** The Live view's first row, started full-screen with OK. */
async function playFirstRow(page) {
  await page.locator('[data-tv-region="menu"] nav button[aria-label="Live"]').focus();
  await page.keyboard.press("Enter");
  const first = page.locator('[data-live-list] [data-catalog-index="0"]');
  await first.waitFor({ timeout: WAIT });
  await first.focus();
  await press(page, "Enter");
  await page.waitForSelector('[data-player-screen="live"]', { timeout: WAIT });
  await until(async () => ((await playingId(page)) !== null ? true : undefined), "a channel playing", WAIT);
  return playingId(page);
}

/** A remote key that has no keyboard name, dispatched where the focus is. */
async function remoteKey(page, key) {
  await page.waitForTimeout(1100);
  await page.evaluate((k) => {
    const target = document.activeElement ?? document.body;
    for (const type of ["keydown", "keyup"])
      target.dispatchEvent(new KeyboardEvent(type, { key: k, bubbles: true, cancelable: true }));
  }, key);
}

async function typeNumber(page, n) {
  await page.waitForTimeout(1100);
  for (const digit of String(n)) await page.keyboard.press(digit);
}

describe("the live view", () => {
  let page;
  before(async () => {
    page = await openApp();
  });
  after(async () => page?.close());

  test("ArrowUp and ArrowDown zap with wrap-around", async () => {
    const first = await playFirstRow(page);
    assert.equal(first, idOf(0));
    await press(page, "ArrowDown");
    await waitPlaying(page, idOf(CHANNELS - 1), "the last channel after ArrowDown on the first");
    await press(page, "ArrowUp");
    await waitPlaying(page, first, "the first channel after ArrowUp on the last");
    await press(page, "ArrowUp");
    await waitPlaying(page, idOf(1));
  });

  test("typing 1, 2, 3 starts channel 123 after 1.6 s", async () => {
    await typeNumber(page, 123);
    assert.match(await page.textContent("[data-number-overlay]"), /^123/);
    await waitPlaying(page, idOf(122));
  });

  test("the banner shows the provider's guide of the channel", async () => {
    const now = Date.now() / 1000;
    const running = schedule(provider.catalogue, 122, now - 86_400, now + 86_400, ZONE).find(
      (p) => p.start <= now && now < p.stop,
    );
    await remoteKey(page, "Info");
    const title = await until(
      async () => (await page.locator("[data-banner-title]").textContent({ timeout: 1000 }).catch(() => null)) || undefined,
      "the banner's programme",
      WAIT,
    );
    assert.ok(running, "the provider has a programme now");
    assert.equal(title.trim(), running.title.trim());
  });

  test("holding OK for 700 ms toggles the favourite and opens no menu bar", async () => {
    // An error panel that shows meanwhile takes OK for its buttons: hold again once it is gone.
    let message = null;
    for (let attempt = 0; attempt < 3 && !message; attempt++) {
      await settled(page);
      await page.waitForTimeout(1100);
      await page.keyboard.down("Enter");
      await page.waitForTimeout(1000);
      await page.keyboard.up("Enter");
      message = await page.locator("[data-number-message]").textContent({ timeout: 2000 }).catch(() => null);
    }
    assert.match(message ?? "", /favourites/i);
    assert.equal(await page.locator("[data-live-menu]").count(), 0);
  });

  test("ArrowRight opens the list at the playing row; ArrowDown at the last row wraps", async () => {
    await typeNumber(page, CHANNELS);
    await waitPlaying(page, idOf(CHANNELS - 1));
    await settled(page);
    await press(page, "ArrowRight");
    const highlighted = () => page.getAttribute("[data-channel-overlay] [aria-selected=true]", "data-overlay-row");
    await page.waitForSelector("[data-channel-overlay] [aria-selected=true]");
    assert.equal(await highlighted(), String(CHANNELS - 1));
    assert.equal(await page.textContent("[data-overlay-header]"), `Channels · ${CHANNELS}/${CHANNELS}`);
    await press(page, "ArrowDown");
    await until(async () => ((await highlighted()) === "0" ? true : undefined), "the first row highlighted", WAIT);
    await press(page, "Enter");
    await waitPlaying(page, idOf(0));
    assert.equal(await page.locator("[data-channel-overlay]").count(), 0);
  });

  test("the guide key minimises the player and opens the guide on the channel", async () => {
    await remoteKey(page, "Guide");
    await page.waitForSelector("#live-preview-slot video[data-player-video]", { state: "attached", timeout: WAIT });
    await page.waitForSelector("[data-epg-guide]", { timeout: WAIT });
    assert.equal(await playingId(page), idOf(0));
    assert.deepEqual(page.errors, []);
  });
});

describe("a kids viewer", () => {
  let page;
  let locked;
  before(async () => {
    // The category of the channels after the first: locked, so a kids viewer never sees it.
    const first = String(stream(0).category_id ?? "");
    const lockedIndex = [...Array(CHANNELS).keys()].find(
      (i) => i > 1 && stream(i).category_id != null && String(stream(i).category_id) !== first,
    );
    locked = String(stream(lockedIndex).category_id);
    const key = `${encodeURIComponent(provider.url.toLowerCase())}~${encodeURIComponent(provider.username)}|live`;
    page = await openApp({
      viewers: [{ id: "kid", name: "Kid", color: "#4a90d9", kids: true, at: 1 }],
      activeViewerId: "kid",
      categoryPrefs: { [key]: { states: { [locked]: "locked" }, order: [], at: 1 } },
    });
  });
  after(async () => page?.close());

  test("no zap, ArrowLeft or typed number starts a channel of a locked category", async () => {
    const isLocked = (id) => {
      for (let i = 0; i < CHANNELS; i++)
        if (idOf(i) === id) return String(stream(i).category_id ?? "") === locked;
      return false;
    };
    // The household's own viewer and the kid: who is watching is asked, on the last one chosen.
    await page.waitForSelector("[data-who-is-watching]", { timeout: WAIT });
    await until(
      async () => ((await page.evaluate(() => document.activeElement?.textContent ?? "")).includes("Kid") ? true : undefined),
      "the kid's card focused",
      WAIT,
    );
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-who-is-watching]", { state: "detached", timeout: WAIT });
    const seen = [await playFirstRow(page)];
    for (const key of ["ArrowUp", "ArrowUp", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowLeft"]) {
      const before = await playingId(page);
      // Left is the error buttons' while an error shows.
      if (key === "ArrowLeft") await settled(page);
      await press(page, key);
      await until(async () => ((await playingId(page)) !== before ? true : undefined), `a zap on ${key}`, WAIT);
      seen.push(await playingId(page));
    }
    assert.deepEqual(seen.filter(isLocked), []);
    const lockedNumber = [...Array(CHANNELS).keys()].find((i) => String(stream(i).category_id ?? "") === locked) + 1;
    const before = await playingId(page);
    await typeNumber(page, lockedNumber);
    const message = await page.textContent("[data-number-message]", { timeout: WAIT });
    assert.equal(message, `No channel number ${lockedNumber}.`);
    assert.equal(await playingId(page), before);
  });
});
