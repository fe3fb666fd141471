#!/usr/bin/env node
// The player screen's frames in Debian's Chromium: the longest frame while a film plays in
// the film view with its controls shown, and while a seek key is held at 30 repeats a second;
// and how often the time line redraws against the element's own time updates.
// `node bench/player-screen/run.mjs`; the frame goal is 16 ms.
import { rm } from "node:fs/promises";
import { launchBrowser } from "../../tests/e2e/lib/browser.mjs";
import { buildTestPage } from "../../tests/e2e/lib/page-build.mjs";
import { serveFolder } from "../../tests/e2e/lib/static-server.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";
import { clientCores } from "../lib/cores.mjs";

const GOAL_MS = 16;
// Frames are timed between animation frames, so one display period (16.7 ms at 60 Hz) is
// the shortest gap there is: a gap within a millisecond of the goal is a frame on time.
const ON_TIME_MS = GOAL_MS + 1;
const PAGE = "app/player/testing/screenPage.html";

const [dir, outDir] = await Promise.all([
  mediaFixtures(),
  buildTestPage(PAGE, "zib-bench-screen-"),
]);
const media = createMedia({ dir, cors: true });
const provider = await startProvider({ media, live: 1, movies: 2, series: 1 });
const server = await serveFolder(outDir);
const browser = await launchBrowser({ cores: clientCores(), locale: "en-US" });

/** Watches frames and redraws of the clock from now on. */
function watch() {
  const w = { gaps: [], redraws: 0, timeupdates: 0, stop: false };
  let last = performance.now();
  const frame = (t) => {
    w.gaps.push(t - last);
    last = t;
    if (!w.stop) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const clock = document.querySelector("[data-player-clock]");
  new MutationObserver(() => w.redraws++).observe(clock, {
    characterData: true,
    childList: true,
    subtree: true,
  });
  document.querySelector("video").addEventListener("timeupdate", () => w.timeupdates++);
  window.__watch = w;
  return true;
}

function report() {
  const w = window.__watch;
  w.stop = true;
  const gaps = w.gaps.slice(1).sort((a, b) => a - b);
  return {
    frames: gaps.length,
    maxMs: gaps[gaps.length - 1] ?? 0,
    p99Ms: gaps[Math.floor(gaps.length * 0.99)] ?? 0,
    redraws: w.redraws,
    timeupdates: w.timeupdates,
  };
}

try {
  const page = await browser.newPage();
  const url = `${provider.url}/movie/user/pass/${provider.catalogue.movie(0).stream_id}.mp4`;
  await page.goto(
    `${server.url}${PAGE}?${new URLSearchParams({ url, kind: "film", base: provider.url })}`,
  );
  await page.waitForFunction(() => {
    const v = document.querySelector("video");
    return v && v.currentTime > 0.5 && document.querySelector("[data-player-clock]");
  });
  const rows = [];

  await page.evaluate(watch);
  for (let i = 0; i < 10; i++) {
    await page.mouse.move(200 + i * 10, 300);
    await page.waitForTimeout(500);
  }
  rows.push(["playing, controls shown (5 s)", await page.evaluate(report)]);

  await page.evaluate(watch);
  const cdp = await page.context().newCDPSession(page);
  const key = { key: "MediaFastForward", code: "MediaFastForward", windowsVirtualKeyCode: 417 };
  for (let i = 0; i < 90; i++) {
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", autoRepeat: i > 0, ...key });
    await page.waitForTimeout(33);
  }
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
  await page.waitForTimeout(500);
  rows.push(["seek key held at 30/s (3 s)", await page.evaluate(report)]);
  await cdp.detach();

  // What the machine allows: the same film in a bare element, no screen drawn over it.
  await page.goto(`${server.url}${PAGE}?kind=film`);
  await page.evaluate((src) => {
    document.body.innerHTML = `<div data-player-clock></div><video muted autoplay src="${src}"></video>`;
  }, url);
  await page.waitForFunction(() => document.querySelector("video").currentTime > 0.5);
  await page.evaluate(watch);
  await page.waitForTimeout(5000);
  rows.push(["baseline: bare video (5 s)", await page.evaluate(report)]);

  console.log(`player screen in Chromium ${browser.context.browser()?.version() ?? ""}`);
  console.log(
    `${"".padEnd(32)} ${"frames".padStart(7)} ${"p99 ms".padStart(8)} ${"max ms".padStart(8)} ${"redraws".padStart(8)} ${"timeupd".padStart(8)}`,
  );
  for (const [name, r] of rows) {
    const verdict = r.maxMs <= ON_TIME_MS ? "within" : "over";
    console.log(
      `${name.padEnd(32)} ${String(r.frames).padStart(7)} ${r.p99Ms.toFixed(1).padStart(8)} ${r.maxMs.toFixed(1).padStart(8)} ${String(r.redraws).padStart(8)} ${String(r.timeupdates).padStart(8)}   ${verdict} the ${GOAL_MS} ms goal`,
    );
  }
} finally {
  await browser.close();
  await server.close();
  await provider.close();
  await rm(outDir, { recursive: true, force: true });
}
