// The web engine in Debian's Chromium against the loopback provider and the ffmpeg-made
// media: each path plays, and faults end in the right error or hand-over.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { launchBrowser } from "./lib/browser.mjs";
import { buildWebPage, PLAYER_PAGE as PAGE } from "./lib/webTestPage.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { importWebModule } from "./lib/web-module.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

let provider;
let media;
let outDir;
let server;
let browser;
let texts;

before(async () => {
  const [dir, built, main] = await Promise.all([
    mediaFixtures(),
    buildWebPage(PAGE),
    importWebModule("i18n/main/index.ts"),
  ]);
  texts = main.mainTexts("en");
  outDir = built;
  media = createMedia({ dir, cors: true });
  provider = await startProvider({ media, live: 20, movies: 20, series: 2 });
  server = await serveFolder(outDir);
  browser = await launchBrowser({ locale: "en-US" });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

const liveId = (i) => provider.catalogue.liveStream(i).stream_id;
const movieId = (i) => provider.catalogue.movie(i).stream_id;
const address = (kind, id, ext) => `${provider.url}/${kind}/user/pass/${id}.${ext}`;

async function open(page, url, kind, extra = "") {
  const q = new URLSearchParams({ url, kind, base: provider.url });
  await page.goto(`${server.url}${PAGE}?${q}${extra}`);
  await page.waitForSelector("video[data-player-video]", { state: "attached" });
}

/** Resolves once the element plays with decoded frames and its time has advanced by `seconds`. */
async function playsPast(page, seconds, timeout = 20_000) {
  const handle = await page.waitForFunction(
    () => {
      const v = document.querySelector("video[data-player-video]");
      return (
        v &&
        window.zibPlayer().isPlaying &&
        v.getVideoPlaybackQuality().totalVideoFrames > 0 &&
        v.currentTime
      );
    },
    null,
    { timeout },
  );
  const from = await handle.jsonValue();
  await page.waitForFunction(
    ([from, s]) => document.querySelector("video[data-player-video]").currentTime > from + s,
    [from, seconds],
    { timeout },
  );
}

const state = (page) => page.evaluate(() => window.zibPlayer());
const video = (page) =>
  page.evaluate(() => {
    const v = document.querySelector("video[data-player-video]");
    return { ...v.dataset, time: v.currentTime, duration: v.duration, paused: v.paused };
  });

describe("each path plays", () => {
  const cases = [
    ["live HLS", () => address("live", liveId(0), "m3u8"), "live"],
    ["paced live MPEG-TS", () => address("live", liveId(1), "ts"), "live"],
    ["HLS VOD", () => address("movie", movieId(0), "m3u8"), "film"],
    ["MP4", () => address("movie", movieId(1), "mp4"), "film"],
  ];
  for (const [name, url, kind] of cases) {
    test(name, async () => {
      const page = await browser.newPage();
      await open(page, url(), kind);
      await playsPast(page, 1.5);
      const p = await state(page);
      assert.equal(p.isPlaying, true);
      assert.equal(p.error, null);
    });
  }

  test("a .ts film plays as on-demand media from its start and saves its position", async () => {
    const page = await browser.newPage();
    await open(page, address("movie", movieId(2), "ts"), "film");
    await playsPast(page, 1);
    const early = await video(page);
    // Latency chasing would have jumped towards the end of what was fetched.
    assert.ok(early.time < 6, `jumped to ${early.time}`);
    await page.evaluate(
      () => (document.querySelector("video[data-player-video]").playbackRate = 8),
    );
    await page.waitForFunction(
      () => Object.values(window.zibResume()).some((r) => r.time >= 30),
      null,
      {
        timeout: 30_000,
      },
    );
    const [entry] = Object.values(await page.evaluate(() => window.zibResume()));
    assert.ok(Number.isFinite(entry.duration) && entry.duration > 30, `duration ${entry.duration}`);
  });
  /** A .ts film whose every answer stalls after a third of its three minutes: read from its
   *  start it never gets near 120 s, and its end never comes. */
  async function stalledFilm(index) {
    const url = address("movie", movieId(index), "ts");
    const probe = await fetch(url, { headers: { Range: "bytes=0-0" } });
    await probe.arrayBuffer();
    const total = Number(/\/(\d+)$/.exec(probe.headers.get("content-range") ?? "")?.[1]);
    assert.ok(total > 0, `no ranges: ${probe.status}`);
    return url.replace(provider.url, `${provider.url}/fault/hold=${Math.floor(total / 3)}`);
  }

  /** Waits for decoded frames and a saved position of at least `seconds`; the entry. */
  async function savedPast(page, seconds) {
    await page
      .waitForFunction(
        (s) => {
          const v = document.querySelector("video[data-player-video]");
          const saved = Object.values(window.zibResume());
          return (
            window.zibPlayer().isPlaying &&
            v.getVideoPlaybackQuality().totalVideoFrames > 0 &&
            saved.some((r) => r.time >= s)
          );
        },
        seconds,
        { timeout: 30_000 },
      )
      .catch(async (error) => {
        const seen = await page.evaluate(() => ({
          player: window.zibPlayer(),
          saved: window.zibResume(),
          time: document.querySelector("video[data-player-video]")?.currentTime,
        }));
        throw new Error(`${error.message} ${JSON.stringify(seen)}`);
      });
    const [entry] = Object.values(await page.evaluate(() => window.zibResume()));
    return entry;
  }

  test("a .ts film resumes at its position through a ranged read, without its whole body", async () => {
    const page = await browser.newPage();
    await open(page, await stalledFilm(3), "film", "&resumeAt=120");
    const entry = await savedPast(page, 115);
    assert.ok(entry.time < 140, `resumed at ${entry.time}`);
    assert.ok(entry.duration > 170 && entry.duration < 190, `duration ${entry.duration}`);
  });

  test("a seek far ahead in a .ts film plays from there through a ranged read", async () => {
    const page = await browser.newPage();
    await open(page, await stalledFilm(4), "film");
    await playsPast(page, 1);
    // Twelve presses of fast-forward, 10 s each, applied together once they pause.
    await page.evaluate(() => {
      for (let i = 0; i < 12; i++)
        for (const type of ["keydown", "keyup"])
          window.dispatchEvent(
            new KeyboardEvent(type, { key: "MediaFastForward", bubbles: true, cancelable: true }),
          );
    });
    const entry = await savedPast(page, 115);
    assert.ok(entry.time < 140, `played from ${entry.time}`);
  });
});

describe("faults", () => {
  test("an HLS playlist answering 404 shows mediaMissing and goes to no mpv", async () => {
    const page = await browser.newPage();
    await open(
      page,
      `${provider.url}/fault/status=404/live/user/pass/${liveId(2)}.m3u8`,
      "live",
      "&shell=1",
    );
    await page.waitForFunction(() => window.zibPlayer().error !== null, null, { timeout: 20_000 });
    assert.equal((await state(page)).error, texts.mediaMissing);
    assert.equal(await page.evaluate(() => window.zibMpvStarts()), 0);
    assert.match((await video(page)).diagnostic, /^HLS_NETWORK HTTP 404 · m3u8/);
  });

  test("an AC-3 film sets audioMissing", async () => {
    media.assign("movie", movieId(3), "ac3");
    const page = await browser.newPage();
    await open(page, address("movie", movieId(3), "mp4"), "film");
    await page.waitForSelector('video[data-audio-missing="true"]', {
      state: "attached",
      timeout: 20_000,
    });
  });

  test("an HEVC film is handed to mpv", async () => {
    media.assign("movie", movieId(4), "hevc");
    const url = address("movie", movieId(4), "mp4");
    const page = await browser.newPage();
    // The hand-over may remove the engine's element before it could be seen: the recorded
    // call to mpv is the evidence.
    const q = new URLSearchParams({ url, kind: "film", base: provider.url });
    await page.goto(`${server.url}${PAGE}?${q}&shell=1`);
    const call = await page
      .waitForFunction(() => window.zibMpvCalls()[0], null, { timeout: 40_000 })
      .catch(async (error) => {
        throw new Error(`${error.message}: ${JSON.stringify(await state(page))}`);
      });
    const sent = await call.jsonValue();
    assert.equal(sent.url, url);
    const p = await state(page);
    assert.equal(p.mode, "external");
    assert.equal(p.notice, texts.mpvFallback);
    assert.equal(p.sessionId, sent.playbackId);
    assert.equal(await page.evaluate(() => window.zibMpvStarts()), 1);
  });

  test("a replay whose TS body ends stays paused, without reconnects", async () => {
    const id = movieId(5);
    media.setFault("movie", id, { end: 4 });
    const url = address("movie", id, "ts");
    const page = await browser.newPage();
    await open(page, url, "replay");
    await playsPast(page, 1);
    // Past the stall time-out: a reconnect would have asked again by now.
    await page.waitForTimeout(17_000);
    const asked = provider.requests.filter((r) => r.url === new URL(url).pathname).length;
    assert.equal(asked, 1);
    const shown = await video(page);
    assert.equal(shown.reconnecting, "0");
    assert.equal((await state(page)).error, null);
    assert.ok(shown.time < 5, `time ${shown.time}`);
  });

  test("an HTML page for a stream ends in an error or a hand-over, not a spinner", async () => {
    media.assign("movie", movieId(6), "html");
    const page = await browser.newPage();
    await open(page, address("movie", movieId(6), "m3u8"), "replay");
    await page.waitForFunction(
      () => window.zibPlayer().error !== null || window.zibPlayer().notice,
      null,
      {
        timeout: 40_000,
      },
    );
    assert.equal((await video(page)).waiting, "false");
  });
});

test("the master's qualities and its audio and subtitle tracks appear", async () => {
  media.assign("movie", movieId(7), "master");
  const page = await browser.newPage();
  await open(page, address("movie", movieId(7), "m3u8"), "film");
  await playsPast(page, 1);
  await page.waitForSelector('video[data-subtitle-tracks="English"]', {
    state: "attached",
    timeout: 10_000,
  });
  const shown = await video(page);
  assert.equal(shown.qualities, "120p|240p");
  assert.equal(shown.audioTracks, "English|Français");
});

test("without the autoplay flag the start is blocked", async () => {
  const strict = await launchBrowser({ locale: "en-US", autoplay: false });
  try {
    const page = await strict.newPage();
    await open(page, address("movie", movieId(1), "mp4"), "film");
    await page.waitForSelector('video[data-blocked="true"]', {
      state: "attached",
      timeout: 20_000,
    });
    assert.equal((await state(page)).isLoading, false);
  } finally {
    await strict.close();
  }
});
