#!/usr/bin/env node
// The player's live view over a 60,000-channel zapping list in headless Chromium against the
// loopback provider with its media: opening the channel list, the frames while its highlight
// moves with a held key, a typed number committed, a zap up to the new address, and which
// guides the list asks for. Figures only, never a pass or fail: `node bench/live-view/run.mjs
// [channels]`.
import { loopbackSubscription } from "../../tests/e2e/lib/loopbackSubscription.mjs";
import { launchBrowser } from "../../tests/e2e/lib/browser.mjs";
import { serveFolder } from "../../tests/e2e/lib/static-server.mjs";
import { webDist } from "../../tests/e2e/lib/paths.mjs";
import { installFakeShell } from "../../tests/e2e/fixtures/start/fakeShell.mjs";
import {
  installProviderBridge,
  nodeFetch,
} from "../../tests/e2e/fixtures/subscriptions/providerBridge.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";
import { clientCores } from "../lib/cores.mjs";

const channels = Number(process.argv[2] ?? 60_000);
const PROFILE = "3c1d2e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";
// The number overlay commits a typed number after this long.
const NUMBER_WAIT_MS = 1600;
// Typed numbers keep their last four digits.
const NUMBER_MAX = 9999;

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  return `n=${sorted.length} p50=${at(0.5).toFixed(1)} p95=${at(0.95).toFixed(1)} max=${(sorted.at(-1) ?? 0).toFixed(1)}`;
}

const media = createMedia({ dir: await mediaFixtures() });
const provider = await startProvider({ media, live: channels, movies: 5, series: 2 });
const server = await serveFolder(webDist);
const browser = await launchBrowser({ cores: clientCores(), locale: "en-GB" });

// The channels whose guide the page asked for.
const guides = [];
async function benchFetch(request) {
  if (request.url.includes("action=get_short_epg")) {
    const id = /[?&]stream_id=(\d+)/.exec(request.url)?.[1];
    if (id) guides.push(Number(id));
  }
  return nodeFetch(request);
}

const page = await browser.context.newPage();
try {
  const state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...loopbackSubscription(provider, PROFILE),
    groupQualities: false,
  };
  await page.exposeFunction("__zibNodeFetch", benchFetch);
  await page.addInitScript(installFakeShell, {
    files: { "zibtv-state.bin": { state: JSON.stringify(state) } },
  });
  await page.addInitScript(installProviderBridge);
  // Headless Chromium here counts no decoded sound, which would hand every channel to mpv.
  await page.addInitScript(() =>
    Object.defineProperty(HTMLMediaElement.prototype, "webkitAudioDecodedByteCount", {
      get: () => 1,
    }),
  );
  await page.goto(server.url);
  const menuLive = '[data-tv-region="menu"] nav button[aria-label="Live"]';
  await page.waitForSelector(menuLive, { timeout: 300_000 });
  // The menu comes and goes while the catalogue loads: ask again until the list is there.
  const first = page.locator('[data-live-list] [data-catalog-index="0"]');
  const loadStart = Date.now();
  while ((await first.count()) === 0) {
    if (Date.now() - loadStart > 300_000) throw new Error("no live list");
    await page.evaluate((sel) => document.querySelector(sel)?.click(), menuLive).catch(() => {});
    await page.waitForTimeout(500);
  }
  await first.focus();
  await page.keyboard.press("Enter");
  await page.waitForSelector('[data-player-screen="live"]', { timeout: 120_000 });
  await page.waitForFunction(
    () => document.querySelector("video[data-player-video]")?.currentTime > 0.5,
    null,
    {
      timeout: 120_000,
    },
  );

  // In the page: a key on the focused element, then the time until `done()` holds at a frame.
  await page.evaluate(() => {
    window.__key = (key, repeat = false) => {
      const target = document.activeElement ?? document.body;
      target.dispatchEvent(
        new KeyboardEvent("keydown", { key, repeat, bubbles: true, cancelable: true }),
      );
      if (!repeat)
        target.dispatchEvent(new KeyboardEvent("keyup", { key, bubbles: true, cancelable: true }));
    };
    window.__untilFrame = (from, done, limit = 30_000) =>
      new Promise((resolve, reject) => {
        // The frame's own time stamp can precede the key: read the clock at the frame instead.
        const tick = () => {
          const now = performance.now();
          if (done()) resolve(now - from);
          else if (now - from > limit) reject(new Error("timed out"));
          else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
    window.__url = () =>
      document.querySelector("video[data-player-video]")?.getAttribute("data-url") ?? "";
  });
  const pause = () => page.waitForTimeout(1200);

  // Opening the list: ArrowRight to the first frame showing its highlighted row.
  const opens = [];
  for (let round = 0; round < 8; round++) {
    await pause();
    opens.push(
      await page.evaluate(() => {
        const from = performance.now();
        window.__key("ArrowRight");
        return window.__untilFrame(from, () =>
          document.querySelector("[data-channel-overlay] [aria-selected=true]"),
        );
      }),
    );
    await pause();
    await page.evaluate(() => window.__key("ArrowLeft"));
    await page.waitForSelector("[data-channel-overlay]", { state: "detached" });
  }

  // A held ArrowDown in the open list: repeats every 33 ms for 4 s, every frame timed.
  await pause();
  await page.evaluate(() => window.__key("ArrowRight"));
  await page.waitForSelector("[data-channel-overlay] [aria-selected=true]");
  const rowsShown = Number(await page.getAttribute("[data-channel-overlay]", "data-rows"));
  await page.waitForTimeout(2000);
  guides.length = 0;
  const held = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const frames = [];
        const shown = new Set();
        let last = performance.now();
        let running = true;
        const tick = (now) => {
          frames.push(now - last);
          last = now;
          for (const row of document.querySelectorAll("[data-channel-overlay] [data-overlay-row]"))
            shown.add(row.getAttribute("data-overlay-row"));
          if (running) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
        window.__key("ArrowDown");
        const repeat = setInterval(() => window.__key("ArrowDown", true), 33);
        setTimeout(() => {
          clearInterval(repeat);
          window.__key("ArrowDown");
          setTimeout(() => {
            running = false;
            const highlighted = document.querySelector(
              "[data-channel-overlay] [aria-selected=true]",
            );
            resolve({
              frames: frames.slice(1),
              shown: shown.size,
              at: highlighted?.getAttribute("data-overlay-row"),
            });
          }, 1500);
        }, 4000);
      }),
  );
  const guidesDuringHold = new Set(guides).size;
  await page.evaluate(() => window.__key("ArrowLeft"));
  await page.waitForSelector("[data-channel-overlay]", { state: "detached" });

  // A typed number: from its last digit to the new address, less the overlay's wait.
  const typed = [];
  for (const share of [0.2, 0.9, 0.5, 0.999]) {
    const number = Math.max(1, Math.floor(Math.min(channels, NUMBER_MAX) * share));
    await pause();
    typed.push(
      await page.evaluate(
        ([digits, wait]) => {
          for (const d of String(digits).slice(0, -1)) window.__key(d);
          const before = window.__url();
          const from = performance.now();
          window.__key(String(digits).at(-1));
          return window.__untilFrame(from, () => window.__url() !== before).then((ms) => ms - wait);
        },
        [number, NUMBER_WAIT_MS],
      ),
    );
  }

  // A zap: ArrowUp or ArrowDown to the first frame with the new channel's address.
  const zaps = [];
  for (let round = 0; round < 10; round++) {
    await pause();
    zaps.push(
      await page.evaluate(
        (key) => {
          const before = window.__url();
          const from = performance.now();
          window.__key(key);
          return window.__untilFrame(from, () => window.__url() !== before);
        },
        round % 2 ? "ArrowDown" : "ArrowUp",
      ),
    );
  }

  const over = held.frames.filter((f) => f > 17.5).length;
  console.log(`${channels} channels in the zapping list, headless Chromium (ms)`);
  console.log(`open the channel list (goal < 50):      ${summary(opens)}`);
  console.log(
    `frames, ArrowDown held 4 s (goal none > 16): ${summary(held.frames)} over16=${over}`,
  );
  console.log(
    `  highlight moved to row ${held.at}; ${held.shown} distinct rows shown, ${rowsShown} at a time`,
  );
  console.log(`  guides asked for meanwhile: ${guidesDuringHold} channels (of ${channels})`);
  console.log(`typed number, after the ${NUMBER_WAIT_MS} ms wait:  ${summary(typed)}`);
  console.log(`zap to the new address:                 ${summary(zaps)}`);
  await page.close();
} catch (e) {
  if (process.env.BENCH_SHOT) await page.screenshot({ path: process.env.BENCH_SHOT });
  throw e;
} finally {
  await browser.close();
  await server.close();
  await provider.close();
}
