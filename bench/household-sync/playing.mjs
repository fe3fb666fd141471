// A film playing in the integrated player of the built app in headless Chromium, once
// alone and once on a household of three devices (a pass every 12 s and a presence every
// 30 s while it plays): dropped frames and the longest page task over the run, and the time
// from the Watch press to the player's video element (the gate runs before it) and to a
// moving picture, the second start on a sync left stale, so the gap between the two is what
// the sharing gate adds. Goals: no more dropped frames than alone, no task over 50 ms, at
// most 1 s added on a stale sync. Figures only.
import { launchBrowser } from "../../tests/e2e/lib/browser.mjs";
import { serveFolder } from "../../tests/e2e/lib/static-server.mjs";
import { webDist } from "../../tests/e2e/lib/paths.mjs";
import { importWebModule } from "../../tests/e2e/lib/web-module.mjs";
import {
  householdPages,
  openFilm,
  playing,
  startHouseholdProvider,
  watchFilm,
} from "../../tests/e2e/fixtures/householdSync/pages.mjs";
import { startSyncService } from "../../tools/sync/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";
import { clientCores, coresLabel } from "../lib/cores.mjs";

const GOALS = { taskMs: 50, staleWaitMs: 1000 };
/** Past 15 s a sync is no longer trusted and a start waits for one. */
const STALE_AFTER_MS = 16_000;

// In the page: frames and long tasks over `seconds` of playback.
function measurePlayback(seconds) {
  const video = document.querySelector("video[data-player-video]");
  const tasks = [];
  const from = performance.now();
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) tasks.push(entry);
  });
  observer.observe({ type: "longtask" });
  const before = video.getVideoPlaybackQuality();
  const at = video.currentTime;
  return new Promise((resolve) =>
    setTimeout(() => {
      observer.disconnect();
      const after = video.getVideoPlaybackQuality();
      resolve({
        frames: after.totalVideoFrames - before.totalVideoFrames,
        dropped: after.droppedVideoFrames - before.droppedVideoFrames,
        tasks: tasks.length,
        longestMs: Math.max(0, ...tasks.map((task) => task.duration)),
        tasksAtS: tasks.map((task) => (task.startTime - from) / 1000),
        playedS: video.currentTime - at,
        stillPlaying: !video.paused && !video.ended,
      });
    }, seconds * 1000),
  );
}

// In the page, before Watch: when the press lands, the player's element appears and its
// picture first moves, on the page's clock (a busy page can hold a press back).
function timeStart() {
  const times = (window.__startTimes = {});
  const video = () => document.querySelector("video[data-player-video]");
  document.addEventListener("click", () => (times.pressed ??= performance.now()), true);
  const observer = new MutationObserver(() => {
    if (!video()) return;
    times.player = performance.now();
    observer.disconnect();
  });
  observer.observe(document.body, { subtree: true, childList: true });
  // Media events do not bubble, but a capturing listener still hears them.
  document.addEventListener(
    "timeupdate",
    (event) => {
      const v = event.target;
      if (v === video() && v.currentTime > 0.5 && !v.paused) times.moving ??= performance.now();
    },
    true,
  );
}

async function run({ household, seconds, ...setUp }) {
  const browser = await launchBrowser({ locale: "en-GB", cores: clientCores() });
  const devices = householdPages({ browser, ...setUp });
  try {
    const first = await devices.openApp({ subscription: true });
    if (household) {
      const others = await Promise.all([devices.openApp(), devices.openApp()]);
      await devices.link(first, ...others);
      await devices.syncNow(first);
      await first.waitForTimeout(STALE_AFTER_MS);
    }
    await openFilm(first, setUp.film);
    await first.evaluate(timeStart);
    await watchFilm(first);
    await playing(first);
    const { pressed, player, moving } = await first
      .waitForFunction(
        () => window.__startTimes.moving !== undefined && window.__startTimes,
        undefined,
        { timeout: 60_000 },
      )
      .then((handle) => handle.jsonValue());
    const playerMs = Math.round(player - pressed);
    const startMs = Math.round(moving - pressed);
    const figures = await first.evaluate(measurePlayback, seconds);
    const errors = devices.pages.flatMap((p) => p.errors);
    return { ...figures, playerMs, startMs, errors };
  } finally {
    await browser.close();
  }
}

const line = (name, f) =>
  `  ${name}: ${f.dropped} of ${f.frames} frames dropped, ${f.tasks} tasks over 50 ms` +
  (f.tasks ? ` (at ${f.tasksAtS.map((at) => `${at.toFixed(1)} s`).join(", ")})` : "") +
  `, longest ${Math.round(f.longestMs)} ms; ${f.playedS.toFixed(0)} s played${f.stillPlaying ? "" : ", then stopped"}; ` +
  `Watch to the player ${f.playerMs} ms, to a moving picture ${f.startMs} ms` +
  (f.errors.length ? `; page errors: ${f.errors.join(" | ")}` : "");

export async function playingFigures({ seconds = 120 } = {}) {
  const media = createMedia({ dir: await mediaFixtures(), cors: true });
  const [provider, service, server, t] = await Promise.all([
    // MPEG-TS films: the media stand-in serves those three minutes long.
    startHouseholdProvider(media, { movieContainerPool: ["ts"] }),
    startSyncService(),
    serveFolder(webDist),
    importWebModule("i18n/main/index.ts").then((m) => m.mainTexts("en")),
  ]);
  try {
    const film = provider.catalogue.movie(0).stream_id;
    const setUp = { seconds, film, provider, service, appUrl: server.url, t };
    const alone = await run({ ...setUp, household: false });
    const shared = await run({ ...setUp, household: true });
    const added = shared.playerMs - alone.playerMs;
    const longest = Math.max(alone.longestMs, shared.longestMs);
    return [
      `household-sync, an MPEG-TS film playing for ${seconds} s in headless Chromium ${coresLabel()}:`,
      line("alone", alone),
      line("household of three, start on a stale sync", shared),
      `  dropped frames ${shared.dropped <= alone.dropped ? "within" : "over"} the goal (no more than alone); ` +
        `longest task ${longest <= GOALS.taskMs ? "within" : "over"} the ${GOALS.taskMs} ms goal; ` +
        `the gate added about ${Math.max(0, added)} ms before the player ` +
        `(${added <= GOALS.staleWaitMs ? "within" : "over"} the ${GOALS.staleWaitMs} ms goal, one start each, noisy)`,
    ].join("\n");
  } finally {
    await Promise.all([server.close(), provider.close(), service.close()]);
  }
}
