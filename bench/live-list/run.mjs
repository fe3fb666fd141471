#!/usr/bin/env node
// The live list with 60,000 channels in headless Chromium against the loopback provider,
// its guides answered after 80 ms: frame times while Down is held and on Home/End jumps, the
// time until every visible row shows its programme once the list rests, the frames while the
// guides land after a full scroll, and the heap then. Figures only, never a pass or fail:
// `node bench/live-list/run.mjs [channels]`. The provider's neighbouring entries are one
// channel in three qualities: the bench puts every channel in one category for the list of
// one row each, and each three in one category for the grouped list (a third as many rows).
import { launchBrowser } from "../../tests/e2e/lib/browser.mjs";
import { serveFolder } from "../../tests/e2e/lib/static-server.mjs";
import { webDist } from "../../tests/e2e/lib/paths.mjs";
import { installFakeShell } from "../../tests/e2e/fixtures/start/fakeShell.mjs";
import {
  installProviderBridge,
  nodeFetch,
} from "../../tests/e2e/fixtures/subscriptions/providerBridge.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { clientCores } from "../lib/cores.mjs";

const channels = Number(process.argv[2] ?? 60_000);
const PROFILE = "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6";

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  return {
    n: sorted.length,
    p50: at(0.5).toFixed(1),
    p95: at(0.95).toFixed(1),
    max: (sorted.at(-1) ?? 0).toFixed(1),
    // A 60 Hz frame is 16.7 ms; above 17.5 a frame was missed.
    over16: sorted.filter((v) => v > 17.5).length,
  };
}

const provider = await startProvider({ live: channels, movies: 5, series: 2 });
provider.setFaults({ delay: 80, actions: ["get_short_epg"] });
const server = await serveFolder(webDist);
const browser = await launchBrowser({
  cores: clientCores(),
  locale: "en-GB",
  args: ["--window-size=1920,1080"],
});

const QUALITY_WORD = / (SD|HD|FHD|4K|HEVC|HD\+|UHD)$/;

/** The provider's answers, with the live list's categories rearranged for this run. */
function benchFetch(groupQualities) {
  return async (request) => {
    const answer = await nodeFetch(request);
    if (answer.error || !request.url.includes("action=get_live_streams")) return answer;
    const streams = JSON.parse(Buffer.from(answer.body, "base64").toString());
    streams.forEach((s, i) => {
      const from = streams[groupQualities ? i - (i % 3) : 0];
      s.category_id = from.category_id ?? from.category_ids?.[0];
      s.category_ids = [Number(s.category_id)];
      // Three qualities the grouping knows, so that each three make one row: the row is the
      // first of them (FHD), which the provider gives a guide like any channel.
      const base = s.name.replace(QUALITY_WORD, "");
      s.name = `${base} ${["FHD", "HD", "SD"][i % 3]}`;
    });
    const body = Buffer.from(JSON.stringify(streams)).toString("base64");
    const headers = answer.headers.filter(([name]) => name !== "content-length");
    return { ...answer, headers, body };
  };
}

/** Until the page ran no long task for three seconds: the catalogue's save and its indexes
 * are done, so the figures are the list's own. */
async function settle(page) {
  await page.evaluate(async () => {
    let last = performance.now();
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) last = Math.max(last, e.startTime + e.duration);
    }).observe({ type: "longtask", buffered: true });
    const start = performance.now();
    while (performance.now() - last < 3000 && performance.now() - start < 120000)
      await new Promise((r) => setTimeout(r, 250));
  });
}

async function run(groupQualities) {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1920, height: 1080 });
  const state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    profiles: [
      {
        id: PROFILE,
        name: "Loopback",
        baseUrl: provider.url,
        username: provider.username,
        password: provider.password,
        createdAt: 1,
      },
    ],
    activeProfileId: PROFILE,
    source: "xtream",
    groupQualities,
  };
  await page.exposeFunction("__zibNodeFetch", benchFetch(groupQualities));
  await page.addInitScript(installFakeShell, {
    files: { "zibtv-state.bin": { state: JSON.stringify(state) } },
  });
  await page.addInitScript(installProviderBridge);
  await page.goto(server.url);
  await page.waitForSelector('[data-tv-region="menu"] nav button[aria-label="Live"]', {
    timeout: 120000,
  });
  // The menu comes and goes while the catalogue loads: ask again until the list is there.
  const first = page.locator('[data-live-list] [data-catalog-index="0"]');
  const loadStart = Date.now();
  while ((await first.count()) === 0) {
    if (Date.now() - loadStart > 300000) throw new Error("no live list");
    await page
      .evaluate(() => {
        const item = document.querySelector(
          '[data-tv-region="menu"] nav button[aria-label="Live"]',
        );
        item?.click();
      })
      .catch(() => {});
    await page.waitForTimeout(500);
  }
  const loadMs = Date.now() - loadStart;
  await settle(page);
  await first.focus();
  const rows = await page.evaluate(() => {
    const list = document.querySelector("[data-live-list] > div");
    const height = list ? parseFloat(list.style.height) : 0;
    const row = document.querySelector('[data-catalog-index="0"]');
    return Math.round(height / (row?.getBoundingClientRect().height || 1));
  });

  await page.evaluate(() => {
    const bench = (window.__bench = { frames: [], running: true, mark: 0 });
    let last = performance.now();
    const tick = (now) => {
      bench.frames.push([now, now - last]);
      last = now;
      if (bench.running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const framesSince = (from) =>
    page.evaluate((t) => window.__bench.frames.filter(([at]) => at > t).map(([, d]) => d), from);
  const now = () => page.evaluate(() => performance.now());
  /** Until every row in view shows a programme line: ms, or null after 10 s. */
  const guidesShown = () =>
    page.evaluate(async () => {
      const start = performance.now();
      const list = document.querySelector("[data-live-list]");
      for (;;) {
        const box = list.getBoundingClientRect();
        const visible = [...list.querySelectorAll("[data-catalog-index]")].filter((r) => {
          const b = r.getBoundingClientRect();
          return b.bottom > box.top && b.top < box.bottom;
        });
        // Channels without a guide at the provider never get a line: count those with one.
        const shown = visible.filter((r) => r.querySelector("[data-row-programme]")).length;
        if (shown >= visible.length - Math.ceil(visible.length / 12))
          return performance.now() - start;
        if (performance.now() - start > 10000) return null;
        await new Promise((r) => requestAnimationFrame(r));
      }
    });

  // Held Down: a remote's auto-repeat, 30 presses a second.
  let from = await now();
  for (let i = 0; i < 150; i++) {
    await page.keyboard.down("ArrowDown");
    await page.waitForTimeout(33);
  }
  await page.keyboard.up("ArrowDown");
  const held = summary(await framesSince(from));
  const restHeld = await guidesShown();

  from = await now();
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press(i % 2 ? "Home" : "End");
    await page.waitForTimeout(300);
  }
  const jumps = summary(await framesSince(from));

  // A full scroll to the end, then the guides landing there.
  await page.keyboard.press("End");
  from = await now();
  const restEnd = await guidesShown();
  await page.waitForTimeout(1500);
  const landing = summary(await framesSince(from));

  const cdp = await page.context().newCDPSession(page);
  await cdp.send("HeapProfiler.collectGarbage");
  const { usedSize } = await cdp.send("Runtime.getHeapUsage");
  console.log(
    `LiveChannelList, ${channels} channels, ${groupQualities ? "grouped" : "one row each"}: ${rows} rows (1920 x 1080, headless Chromium, guides after 80 ms)`,
  );
  console.log(`  list shown ${loadMs} ms after the menu`);
  console.log("  held Down frame ms:", held);
  console.log("  Home/End frame ms:", jumps);
  console.log(
    `  visible rows with their programme after rest: ${restHeld?.toFixed(0) ?? "> 10000"} ms after held Down, ${restEnd?.toFixed(0) ?? "> 10000"} ms after End`,
  );
  console.log("  guides landing after a full scroll, frame ms:", landing);
  console.log(`  heap after the full scroll: ${(usedSize / 1048576).toFixed(1)} MB`);
  await page.close();
}

try {
  await run(false);
  await run(true);
} finally {
  await browser.close();
  await server.close();
  await provider.close();
}
