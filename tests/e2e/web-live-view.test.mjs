// The player's live view in headless Chromium, the whole interface against the loopback
// provider with its media: zapping with wrap-around, typed numbers, the channel list overlay,
// a long OK for a favourite, the banner's guide, the guide key, the list's preview playing on
// across a change of category, a kids viewer who never reaches a locked category, a
// one-channel list, and the gestures of a touch tablet.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { openFromMenu } from "./lib/sideMenu.mjs";
import { openLiveApp } from "./lib/liveApp.mjs";
import { assertFocusInTopLayer, remoteKey as sendKey } from "./lib/focusCheck.mjs";
import { schedule, startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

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

/** `touch`: a touch tablet (a coarse pointer); its CDP session is `page.cdp`. */
const openApp = (extra = {}, { touch = false } = {}) =>
  openLiveApp({ browser, url: server.url, provider, profileId: PROFILE, extra, touch });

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

/** The Live view's first row, started full-screen with OK. */
async function playFirstRow(page) {
  await openFromMenu(page, "Live", (key) => pressNow(page, key));
  const first = page.locator('[data-live-list] [data-catalog-index="0"]');
  await first.waitFor({ timeout: WAIT });
  await first.focus();
  await press(page, "Enter");
  await page.waitForSelector('[data-player-screen="live"]', { timeout: WAIT });
  await until(
    async () => ((await playingId(page)) !== null ? true : undefined),
    "a channel playing",
    WAIT,
  );
  return playingId(page);
}

/** A remote key that has no keyboard name, dispatched where the focus is. */
async function remoteKey(page, key) {
  await page.waitForTimeout(1100);
  await sendKey(page, key);
}

async function typeNumber(page, n) {
  await page.waitForTimeout(1100);
  for (const digit of String(n)) await pressNow(page, digit);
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
      async () =>
        (await page
          .locator("[data-banner-title]")
          .textContent({ timeout: 1000 })
          .catch(() => null)) || undefined,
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
      await assertFocusInTopLayer(page, "after a long OK");
      message = await page
        .locator("[data-number-message]")
        .textContent({ timeout: 2000 })
        .catch(() => null);
    }
    assert.match(message ?? "", /favourites/i);
    assert.equal(await page.locator("[data-live-menu]").count(), 0);
  });

  test("ArrowRight opens the list at the playing row; ArrowDown at the last row wraps", async () => {
    await typeNumber(page, CHANNELS);
    await waitPlaying(page, idOf(CHANNELS - 1));
    await settled(page);
    await press(page, "ArrowRight");
    const highlighted = () =>
      page.getAttribute("[data-channel-overlay] [aria-selected=true]", "data-overlay-row");
    await page.waitForSelector("[data-channel-overlay] [aria-selected=true]");
    assert.equal(await highlighted(), String(CHANNELS - 1));
    assert.equal(
      await page.textContent("[data-overlay-header]"),
      `Channels · ${CHANNELS}/${CHANNELS}`,
    );
    await press(page, "ArrowDown");
    await until(
      async () => ((await highlighted()) === "0" ? true : undefined),
      "the first row highlighted",
      WAIT,
    );
    await press(page, "Enter");
    await waitPlaying(page, idOf(0));
    assert.equal(await page.locator("[data-channel-overlay]").count(), 0);
  });

  test("the guide key minimises the player and opens the guide on the channel", async () => {
    await remoteKey(page, "Guide");
    await page.waitForSelector("#live-preview-slot video[data-player-video]", {
      state: "attached",
      timeout: WAIT,
    });
    await page.waitForSelector("[data-epg-guide]", { timeout: WAIT });
    assert.equal(await playingId(page), idOf(0));
    assert.deepEqual(page.errors, []);
  });
});

test("the live preview plays on across a change of category", async () => {
  const page = await openApp();
  try {
    const first = await playFirstRow(page);
    await settled(page);
    // Back makes it the list's preview.
    await press(page, "Escape");
    const preview = "#live-preview-slot video[data-player-video]";
    await page.waitForSelector(preview, { timeout: WAIT });
    await settled(page);
    // The preview's picture marked, and any new start of it counted, before the change.
    const before = await page.evaluate((selector) => {
      const video = document.querySelector(selector);
      video.dataset.before = "";
      window.previewStarts = 0;
      video.addEventListener("emptied", () => window.previewStarts++);
      return video.currentTime;
    }, preview);
    // A category without the channel, picked by focus alone: the list gets other rows.
    const own = String(stream(0).category_id);
    const other = provider.catalogue.liveCategories
      .map((c) => String(c.category_id))
      .find((id) => id !== own);
    await page.locator(`[data-category-panel] [data-category="${other}"]`).focus();
    await page.waitForSelector(`[data-category="${other}"][aria-pressed="true"]`, {
      timeout: WAIT,
    });
    await until(
      async () =>
        (await page.locator("[data-live-list] [data-catalog-index]").count()) > 0 &&
        (await page.locator("[data-live-list] [data-playing]").count()) === 0
          ? true
          : undefined,
      "the other category's rows",
      WAIT,
    );
    // The same picture plays on from where it was: not started again.
    await page.waitForFunction(
      ([selector, t]) => {
        const video = document.querySelector(selector);
        return (
          video?.dataset.before === "" &&
          !video.paused &&
          video.readyState >= 3 &&
          video.currentTime > t + 1
        );
      },
      [preview, before],
      { timeout: WAIT },
    );
    assert.equal(await page.evaluate(() => window.previewStarts), 0, "the preview not restarted");
    assert.equal(await playingId(page), first);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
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
      async () =>
        (await page.evaluate(() => document.activeElement?.textContent ?? "")).includes("Kid")
          ? true
          : undefined,
      "the kid's card focused",
      WAIT,
    );
    await pressNow(page, "Enter");
    await page.waitForSelector("[data-who-is-watching]", { state: "detached", timeout: WAIT });
    const seen = [await playFirstRow(page)];
    for (const key of ["ArrowUp", "ArrowUp", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowLeft"]) {
      const before = await playingId(page);
      // Left is the error buttons' while an error shows.
      if (key === "ArrowLeft") await settled(page);
      await press(page, key);
      await until(
        async () => ((await playingId(page)) !== before ? true : undefined),
        `a zap on ${key}`,
        WAIT,
      );
      seen.push(await playingId(page));
    }
    assert.deepEqual(seen.filter(isLocked), []);
    const lockedNumber =
      [...Array(CHANNELS).keys()].find((i) => String(stream(i).category_id ?? "") === locked) + 1;
    const before = await playingId(page);
    await typeNumber(page, lockedNumber);
    const message = await page.textContent("[data-number-message]", { timeout: WAIT });
    assert.equal(message, `No channel number ${lockedNumber}.`);
    assert.equal(await playingId(page), before);
  });
});

describe("a one-channel list", () => {
  let page;
  before(async () => {
    page = await openApp({ favorites: [idOf(4)] });
  });
  after(async () => page?.close());

  test("does not zap", async () => {
    await openFromMenu(page, "Live", (key) => pressNow(page, key));
    // The favourites hold the one channel: the list started from there is the zapping list.
    await page.locator('[data-category="favorites"]').click();
    await until(
      async () =>
        (await page.locator("[data-live-list] [data-catalog-index]").count()) === 1
          ? true
          : undefined,
      "the favourites' one row",
      WAIT,
    );
    const row = page.locator('[data-live-list] [data-catalog-index="0"]');
    await row.focus();
    await press(page, "Enter");
    await page.waitForSelector('[data-player-screen="live"]', { timeout: WAIT });
    await waitPlaying(page, idOf(4));
    await settled(page);
    await press(page, "ArrowUp");
    await press(page, "ArrowDown");
    // Keys are handled in order: once the list shows, both zap keys have been.
    await press(page, "ArrowRight");
    await page.waitForSelector("[data-channel-overlay] [aria-selected=true]", { timeout: WAIT });
    assert.match(await page.textContent("[data-overlay-header]"), / · 1\/1$/);
    assert.equal(await playingId(page), idOf(4));
    assert.deepEqual(page.errors, []);
  });
});

describe("on a touch tablet", () => {
  let page;
  before(async () => {
    page = await openApp({}, { touch: true });
  });
  after(async () => page?.close());

  const touch = (type, points) =>
    page.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  // Starts are throttled to one a second, as for keys.
  async function swipe(from, to) {
    await page.waitForTimeout(1100);
    await touch("touchStart", [from]);
    for (let step = 1; step <= 5; step++)
      await touch("touchMove", [
        { x: from.x + ((to.x - from.x) * step) / 5, y: from.y + ((to.y - from.y) * step) / 5 },
      ]);
    await touch("touchEnd", []);
  }
  async function tap(at) {
    await page.waitForTimeout(1100);
    await touch("touchStart", [at]);
    await touch("touchEnd", []);
  }
  /** A point on the video's left part, clear of the channel list at the right. */
  async function onVideo() {
    const box = await page.locator("video[data-player-video]").boundingBox();
    const at = { x: Math.round(box.x + box.width * 0.25), y: Math.round(box.y + box.height * 0.4) };
    const hit = await page.evaluate(
      ({ x, y }) => document.elementFromPoint(x, y)?.closest("[data-player-video]") != null,
      at,
    );
    assert.ok(hit, "the point is on the video");
    return at;
  }
  const by = (at, dx, dy) => ({ x: at.x + dx, y: at.y + dy });
  const highlighted = () =>
    page.getAttribute("[data-channel-overlay] [aria-selected=true]", "data-overlay-row");

  test("vertical swipes on the video zap, a short one does not", async () => {
    assert.equal(await playFirstRow(page), idOf(0));
    await settled(page);
    const at = await onVideo();
    await swipe(at, by(at, 0, -150));
    await waitPlaying(page, idOf(1), "the next channel after a swipe up");
    await swipe(at, by(at, 0, 150));
    await waitPlaying(page, idOf(0), "the first channel after a swipe down");
    await swipe(at, by(at, 0, 150));
    await waitPlaying(page, idOf(CHANNELS - 1), "the last channel after a swipe down on the first");
    // Under the least swipe, then a horizontal one: neither zaps, and the list shows after both.
    await swipe(at, by(at, 0, -40));
    await swipe(at, by(at, 150, 20));
    await page.waitForSelector("[data-channel-overlay] [aria-selected=true]", { timeout: WAIT });
    assert.equal(await playingId(page), idOf(CHANNELS - 1));
    assert.equal(await highlighted(), String(CHANNELS - 1));
  });

  test("swipes on the channel list move its highlight by the rows shown", async () => {
    await typeNumber(page, 1);
    await waitPlaying(page, idOf(0));
    await settled(page);
    const at = await onVideo();
    await swipe(at, by(at, 150, 0));
    await page.waitForSelector("[data-channel-overlay] [aria-selected=true]", { timeout: WAIT });
    assert.equal(await highlighted(), "0");
    const rows = Number(await page.getAttribute("[data-channel-overlay]", "data-rows"));
    assert.ok(rows >= 3, `${rows} rows shown`);
    const box = await page.locator("[data-channel-overlay] ul").boundingBox();
    const mid = { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    await swipe(mid, by(mid, 0, -80));
    await until(
      async () => ((await highlighted()) === String(rows) ? true : undefined),
      "the highlight a page on",
      WAIT,
    );
    await swipe(mid, by(mid, 0, -20));
    await swipe(mid, by(mid, 0, 80));
    await until(
      async () => ((await highlighted()) === "0" ? true : undefined),
      "the highlight back on the first row",
      WAIT,
    );
    // At the start it stops there rather than wrapping.
    await swipe(mid, by(mid, 0, 80));
    await page.waitForTimeout(500);
    assert.equal(await highlighted(), "0");
    await swipe(at, by(at, -150, 0));
    await page.waitForSelector("[data-channel-overlay]", { state: "detached", timeout: WAIT });
    assert.equal(await playingId(page), idOf(0));
  });

  test("a tap on the video closes the list and opens the menu bar; another closes it", async () => {
    await settled(page);
    const at = await onVideo();
    await swipe(at, by(at, 150, 0));
    await page.waitForSelector("[data-channel-overlay]", { timeout: WAIT });
    await tap(at);
    await page.waitForSelector("[data-live-menu]", { timeout: WAIT });
    assert.equal(await page.locator("[data-channel-overlay]").count(), 0);
    await tap(at);
    await page.waitForSelector("[data-live-menu]", { state: "detached", timeout: WAIT });
    assert.equal(await playingId(page), idOf(0));
    assert.deepEqual(page.errors, []);
  });
});
