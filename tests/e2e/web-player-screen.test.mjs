// The player screen in Debian's Chromium against the loopback provider and the ffmpeg-made
// media: the film view's time line and keys, Back, errors, the tracks panel, phone labels,
// the next-episode card and the still-watching question.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { launchBrowser } from "./lib/browser.mjs";
import { buildTestPage } from "./lib/page-build.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { importWebModule } from "./lib/web-module.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

const PAGE = "app/player/testing/screenPage.html";

let provider;
let media;
let outDir;
let server;
let browser;
let texts;
let base;

before(async () => {
  const [dir, built, main, baseTexts] = await Promise.all([
    mediaFixtures(),
    buildTestPage(PAGE, "zib-player-screen-"),
    importWebModule("i18n/main/index.ts"),
    importWebModule("i18n/base/index.ts"),
  ]);
  texts = main.mainTexts("en");
  base = baseTexts.baseTexts("en");
  outDir = built;
  media = createMedia({ dir, cors: true });
  provider = await startProvider({ media, live: 4, movies: 8, series: 1 });
  server = await serveFolder(outDir);
  browser = await launchBrowser({ locale: "en-US" });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

const movieId = (i) => provider.catalogue.movie(i).stream_id;
const liveId = (i) => provider.catalogue.liveStream(i).stream_id;
const address = (kind, id, ext) => `${provider.url}/${kind}/user/pass/${id}.${ext}`;
const pageUrl = (params) =>
  `${server.url}${PAGE}?${new URLSearchParams({ base: provider.url, ...params })}`;

async function open(page, params) {
  await page.goto(pageUrl(params));
  await page.waitForSelector("video[data-player-video]", { state: "attached" });
}

async function playing(page, timeout = 20_000) {
  await page.waitForFunction(
    () => {
      const v = document.querySelector("video[data-player-video]");
      return v && window.zibPlayer().isPlaying && v.currentTime > 0.5 && v.duration > 0;
    },
    null,
    { timeout },
  );
}

/** A key as a remote sends it: down (with its auto-repeats) and up, through the DevTools protocol. */
async function remote(page, key, { repeats = 0, keyCode = 0 } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const fields = { key, code: key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
  for (let i = 0; i <= repeats; i++)
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", autoRepeat: i > 0, ...fields });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...fields });
  await cdp.detach();
}

const shown = (page, selector) => page.evaluate((s) => !!document.querySelector(s), selector);

describe("the film view", () => {
  test("a film plays with its time line; a held fast-forward speeds up and seeks once", async () => {
    const page = await browser.newPage();
    await open(page, { url: address("movie", movieId(0), "mp4"), kind: "film" });
    await playing(page);
    await page.waitForSelector("[data-player-progress]");
    const clock = await page.textContent("[data-player-clock]");
    assert.match(clock, /^0:0\d \/ 1:00$/);
    await page.evaluate(() => {
      window.seeks = 0;
      document.querySelector("video").addEventListener("seeking", () => window.seeks++);
    });
    const from = await page.evaluate(() => document.querySelector("video").currentTime);
    // A fresh press and ten auto-repeats: nine steps of 10 s, then 30 s, at most 5 s before the end.
    await remote(page, "MediaFastForward", { repeats: 10, keyCode: 417 });
    await page.waitForFunction(() => document.querySelector("video").currentTime > 50, null, {
      timeout: 10_000,
    });
    await page.waitForTimeout(3000);
    assert.equal(await page.evaluate(() => window.seeks), 1);
    assert.ok(from < 50);
    assert.equal(
      await page.evaluate(() => document.activeElement?.hasAttribute("data-player-progress")),
      true,
    );
    // Focused, the seek bar shows its thick track and dot, filled up to the position.
    const seek = await page.$eval("[data-player-progress]", (bar) => {
      const style = getComputedStyle(bar);
      return {
        track: style.getPropertyValue("--seek-track").trim(),
        at: Number(style.getPropertyValue("--seek")),
      };
    });
    assert.equal(parseFloat(seek.track), 0.5625);
    assert.ok(seek.at > 0.8 && seek.at <= 1, `filled to ${seek.at}`);
  });

  test("Back twice within 2.5 s closes; after 3 s the hint shows again", async () => {
    const page = await browser.newPage();
    await open(page, { url: address("movie", movieId(1), "mp4"), kind: "film" });
    await playing(page);
    await remote(page, "Escape", { keyCode: 27 });
    assert.equal(await page.textContent("[data-back-hint]"), texts.backToClose);
    await page.waitForTimeout(3000);
    assert.equal(await shown(page, "[data-back-hint]"), false);
    await remote(page, "Escape", { keyCode: 27 });
    assert.equal(await shown(page, "[data-back-hint]"), true);
    assert.notEqual((await page.evaluate(() => window.zibPlayer())).url, null);
    // Presses closer than a remote's repeat gap would count as one held key.
    await page.waitForTimeout(300);
    await remote(page, "Escape", { keyCode: 27 });
    await page.waitForFunction(() => window.zibPlayer().url === null);
    assert.equal(await shown(page, "video[data-player-video]"), false);
  });
});

test("an HLS 404 shows the error, Retry focused, the diagnostic beneath; External says unavailable", async () => {
  const page = await browser.newPage();
  await open(page, {
    url: `${provider.url}/fault/status=404/movie/user/pass/${movieId(2)}.m3u8`,
    kind: "film",
  });
  await page.waitForSelector("[data-player-retry]", { timeout: 20_000 });
  await page.waitForFunction(() => document.activeElement?.hasAttribute("data-player-retry"));
  assert.equal(
    await page.textContent('[data-player-status="error"] [role="alert"]'),
    texts.mediaMissing,
  );
  assert.match(await page.textContent("[data-player-diagnostic]"), /^HLS_NETWORK HTTP 404/);
  await page.click("[data-player-external]");
  await page.waitForFunction((t) => window.zibPlayer().error === t, base.player.unavailable);
});

describe("the tracks panel", () => {
  test("lists the master's audio and subtitles; a file without subtitles shows only Off", async () => {
    media.assign("movie", movieId(3), "master");
    const page = await browser.newPage();
    await open(page, { url: address("movie", movieId(3), "m3u8"), kind: "film" });
    await playing(page);
    await page.waitForSelector('video[data-subtitle-tracks="English"]', {
      state: "attached",
      timeout: 10_000,
    });
    await remote(page, "MediaAudioTrack");
    await page.waitForSelector('[data-tracks-panel="tracks"]');
    const columns = await page.$$eval('[data-tracks-panel] [data-track-group="column"]', (groups) =>
      groups.map((g) => Array.from(g.querySelectorAll("[data-track-item]"), (i) => i.textContent)),
    );
    assert.deepEqual(columns, [
      ["English", "Français"],
      [texts.off, "English"],
    ]);
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), "English");

    await open(page, { url: address("movie", movieId(4), "mp4"), kind: "film" });
    await playing(page);
    await page.click('[data-player-key="tracks"]');
    const subtitles = page.locator('[data-track-group="column"]').nth(1);
    assert.deepEqual(await subtitles.locator("[data-track-item]").allTextContents(), [texts.off]);
    assert.match(await subtitles.textContent(), new RegExp(texts.noSubtitles));
  });

  test("closes after 20 s without input", async () => {
    const page = await browser.newPage();
    await page.clock.install();
    await open(page, { url: address("movie", movieId(4), "mp4"), kind: "film" });
    await page.click('[data-player-key="format"]');
    await page.waitForSelector('[data-tracks-panel="options"]');
    await page.clock.fastForward(19_000);
    assert.equal(await shown(page, "[data-tracks-panel]"), true);
    await page.clock.fastForward(1_100);
    await page.waitForSelector("[data-tracks-panel]", { state: "detached" });
    // The focus goes back to the control that opened it.
    await page.waitForFunction(
      () => document.activeElement?.getAttribute("data-player-key") === "format",
    );
  });
});

test("a phone-sized touch page shows the short labels", async () => {
  const phone = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(phone);
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await cdp.send("Emulation.setDeviceMetricsOverride", {
    width: 800,
    height: 390,
    deviceScaleFactor: 2,
    mobile: true,
  });
  try {
    await open(phone, { url: address("movie", movieId(5), "mp4"), kind: "replay" });
    await phone.waitForSelector("[data-control-short]");
    const labels = await phone.$$eval("[data-player-key]", (keys) =>
      Object.fromEntries(
        keys.map((k) => [
          k.dataset.playerKey,
          k.querySelector("[data-control-short]")?.textContent,
        ]),
      ),
    );
    assert.equal(labels.back, "−10 s");
    assert.equal(labels.previousProgramme, "Previous");
    assert.equal(labels.live, "Live");
    assert.equal(labels.restart, "Reload");
  } finally {
    await cdp.detach();
    await phone.close();
  }
});

describe("the page's clock", () => {
  test("the next-episode card counts down from 10 and plays", async () => {
    const page = await browser.newPage();
    await page.clock.install();
    await page.goto(pageUrl({ url: "", kind: "film", prompt: "1" }));
    await page.waitForSelector("[data-next-play]");
    assert.equal(await page.textContent("[data-next-play]"), "Play now (10 s)");
    await page.clock.runFor(4000);
    assert.equal(await page.textContent("[data-next-play]"), "Play now (6 s)");
    assert.equal(await page.evaluate(() => window.zibNextPlayed()), 0);
    await page.clock.runFor(6000);
    await page.waitForFunction(() => window.zibNextPlayed() === 1);
  });

  test("the still-watching question appears and stops playback", async () => {
    const page = await browser.newPage();
    await page.clock.install();
    await open(page, { url: address("live", liveId(0), "m3u8"), kind: "live", hours: "2" });
    await playing(page);
    await page.clock.fastForward("02:00:01");
    await page.waitForSelector("[data-still-watching]");
    // The installed clock still runs with real time, which a loaded machine stretches.
    assert.match(
      await page.textContent("[data-still-watching] [role=status]"),
      /Playback stops in (5\d|60) s\./,
    );
    await page.clock.fastForward(61_000);
    await page.waitForFunction(() => window.zibPlayer().url === null);
    assert.equal(await shown(page, "[data-still-watching]"), false);
  });
});

test("Back in the live view minimises into the preview slot", async () => {
  const page = await browser.newPage();
  await open(page, { url: address("live", liveId(1), "m3u8"), kind: "live" });
  await playing(page);
  await remote(page, "Escape", { keyCode: 27 });
  await page.waitForSelector("#live-preview-slot video[data-player-video]");
  const p = await page.evaluate(() => window.zibPlayer());
  assert.equal(p.minimized, true);
  assert.notEqual(p.url, null);
  await page.waitForFunction(() => !document.querySelector("video").paused);
});
