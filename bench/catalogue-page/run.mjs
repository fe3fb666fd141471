#!/usr/bin/env node
// The catalogue page in headless Chromium against the loopback provider (60,000 channels,
// 150,000 films, 30,000 series): steps between film categories, a held Down through the
// categories, "all" films in version tiles, a sort change, the poster grid moved row by row,
// and the live view's "all". Then the same in the real program, if built (program.mjs).
// Prints figures; asserts nothing.
//   node bench/catalogue-page/run.mjs [films] [channels] [series]   (BENCH_ONLY=program or
//   chromium: one half)
import { launchBrowser } from "../../tests/e2e/lib/browser.mjs";
import { serveFolder } from "../../tests/e2e/lib/static-server.mjs";
import { webDist } from "../../tests/e2e/lib/paths.mjs";
import { installFakeShell } from "../../tests/e2e/fixtures/start/fakeShell.mjs";
import {
  installProviderBridge,
  nodeBody,
  nodeFetchInPieces,
} from "../../tests/e2e/fixtures/subscriptions/providerBridge.mjs";
import { loopbackSubscription } from "../../tests/e2e/lib/loopbackSubscription.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { warmProvider } from "../lib/warmProvider.mjs";
import { benchProgram, MENU, viewShown } from "./program.mjs";
import { clientCores } from "../lib/cores.mjs";

const movies = Number(process.argv[2] ?? 150_000);
const live = Number(process.argv[3] ?? 60_000);
const series = Number(process.argv[4] ?? 30_000);
const LONG = { timeout: 600_000 };

const provider = await startProvider({ live, movies, series, trailers: false });
await warmProvider(provider, provider.username, provider.password);

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  return `n ${sorted.length}, p50 ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${(sorted.at(-1) ?? 0).toFixed(1)} ms`;
}

// In the page: long tasks, and the time from a mark until the first frame after a condition.
function installProbes() {
  const probe = (window.__probe = { tasks: [] });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) probe.tasks.push({ at: e.startTime, ms: e.duration });
  }).observe({ type: "longtask", buffered: false });
  probe.until = (check, since) =>
    new Promise((resolve) => {
      const tick = () => {
        if (check()) requestAnimationFrame(() => resolve(performance.now() - since));
        else requestAnimationFrame(tick);
      };
      tick();
    });
  // Long tasks are reported after they end: read them once the next ones are in.
  probe.settledLongest = (since) =>
    new Promise((r) => setTimeout(r, 200)).then(() => probe.longest(since));
  probe.longest = (since) =>
    probe.tasks
      // A task that began before the mark, the one that sent the key among them, counts.
      .filter((t) => t.at + t.ms >= since)
      .reduce((m, t) => Math.max(m, t.ms), 0);
  probe.title = () => document.querySelector("[data-catalogue-title]")?.textContent ?? "";
  probe.first = () =>
    document.querySelector('[data-catalog-index="0"]')?.getAttribute("aria-label") ??
    document.querySelector('[data-catalog-index="0"]')?.textContent ??
    "";
}

async function inChromium() {
  const server = await serveFolder(webDist);
  const browser = await launchBrowser({
    cores: clientCores(),
    locale: "en-GB",
    args: ["--window-size=1920,1080"],
  });
  const page = await browser.newPage();
  try {
    await measureChromium(page, server);
  } catch (e) {
    if (process.env.BENCH_SHOT) await page.screenshot({ path: process.env.BENCH_SHOT });
    throw e;
  } finally {
    await browser.close();
    await server.close();
  }
}

async function measureChromium(page, server) {
  await page.setViewportSize({ width: 1920, height: 1080 });
  await page.exposeFunction("__zibNodeFetch", nodeFetchInPieces);
  await page.exposeFunction("__zibNodeBody", nodeBody);
  const state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...loopbackSubscription(provider, "b3f1c2d4-0000-4000-8000-00000000bench"),
  };
  await page.addInitScript(installFakeShell, {
    files: { "zibtv-state.bin": { state: JSON.stringify(state) } },
  });
  await page.addInitScript(installProviderBridge);
  await page.addInitScript(installProbes);
  const loadStart = Date.now();
  await page.goto(server.url);
  await page.waitForSelector('[data-testid="app-root"]', LONG);
  await page
    .waitForFunction(viewShown, ["movies", MENU.movies, movies], {
      ...LONG,
      polling: 500,
    })
    .catch(async (e) => {
      const seen = await page.evaluate(() => ({
        view: document.querySelector("[data-catalogue]")?.getAttribute("data-catalogue"),
        items: document
          .querySelector("[data-catalogue-items]")
          ?.getAttribute("data-catalogue-items"),
        loading: document.querySelector("[data-catalogue] [role=progressbar]")?.textContent,
      }));
      throw new Error(`${e.message}; the page showed ${JSON.stringify(seen)}`);
    });
  console.log(`catalogue page: ${movies} films, ${live} channels, ${series} series`);
  const reloads = await page.evaluate(() => window.__reloads ?? 0);
  console.log(
    `films on screen after ${((Date.now() - loadStart) / 1000).toFixed(1)} s (${reloads} reloads)`,
  );
  const categories = await page.$$eval("[data-category-panel] [data-category]", (all) =>
    all
      .map((e) => e.getAttribute("data-category"))
      .filter((id) => id && !["new", "favorites", "history"].includes(id)),
  );
  // The panel mounts only the entries near the view; it carries how many there are.
  const categoryCount = Number(
    (await page.getAttribute("[data-category-panel]", "data-categories")) ?? categories.length,
  );
  console.log(`film categories in the panel: ${categoryCount}`);

  // Steps between provider categories: each Down selects the next one.
  await page.focus(`[data-category="${categories[0]}"]`);
  await page.waitForTimeout(500);
  const steps = [];
  const stepTasks = [];
  for (let i = 1; i < Math.min(categories.length, 25); i++) {
    const before = await page.evaluate(() => window.__probe.title());
    const since = await page.evaluate(() => performance.now());
    await page.keyboard.press("ArrowDown");
    const ms = await page.evaluate(
      // The new category's own tiles, not only its title (its rows may still be in the making).
      ([before, since]) =>
        window.__probe.until(
          () =>
            window.__probe.title() !== before &&
            document.querySelector('[data-poster-grid] [data-catalog-index="0"]') !== null,
          since,
        ),
      [before, since],
    );
    steps.push(ms);
    stepTasks.push(await page.evaluate((since) => window.__probe.settledLongest(since), since));
    await page.waitForTimeout(120);
  }
  console.log(`category step, press to the new content's first frame: ${summary(steps)}`);
  console.log(`category step, longest task: ${summary(stepTasks)}`);

  // A held Down: repeated key events 40 ms apart through the categories, then the release.
  await page.focus(`[data-category="${categories[0]}"]`);
  await page.waitForTimeout(500);
  const held = Math.min(300, categoryCount - 1);
  const release = await page.evaluate(async (count) => {
    const send = (type, repeat) =>
      document.activeElement.dispatchEvent(
        new KeyboardEvent(type, {
          key: "ArrowDown",
          code: "ArrowDown",
          repeat,
          bubbles: true,
          cancelable: true,
        }),
      );
    for (let i = 0; i < count; i++) {
      send("keydown", i > 0);
      await new Promise((r) => setTimeout(r, 40));
    }
    send("keyup", false);
    const since = performance.now();
    const target = () => document.activeElement?.getAttribute("data-category");
    const ms = await window.__probe.until(
      () =>
        document.querySelector(
          `[data-category="${CSS.escape(target() ?? "")}"][data-tv-selected]`,
        ) !== null &&
        window.__probe.title() === document.activeElement?.textContent?.replace("›", "").trim(),
      since,
    );
    return { ms, longest: await window.__probe.settledLongest(since) };
  }, held);
  console.log(
    `held Down through ${held} categories: right content ${release.ms.toFixed(1)} ms after the release (longest task ${release.longest.toFixed(1)} ms)`,
  );

  // "All": every film, in version tiles.
  const all = await page.evaluate(async () => {
    const since = performance.now();
    document.querySelector('[data-category=""]').click();
    const ms = await window.__probe.until(
      () =>
        window.__probe.title() === "All" &&
        document.querySelector('[data-catalog-index="0"]') !== null,
      since,
    );
    return { ms, longest: await window.__probe.settledLongest(since) };
  });
  const tiles = await page.$eval(".tv-content-count", (e) => e.textContent);
  console.log(
    `"all" films in ${tiles} version tiles: ${all.ms.toFixed(1)} ms (longest task ${all.longest.toFixed(1)} ms)`,
  );

  // A sort change from the panel's dialog.
  // As the remote does: the focus slides the panel in, then OK.
  await page.focus("[data-sort-filter]");
  await page.keyboard.press("Enter");
  await page.waitForFunction(
    () => document.activeElement?.getAttribute("data-filter-line") === "order",
  );
  await page.waitForTimeout(300);
  const sorts = [];
  for (let i = 0; i < 4; i++) {
    const before = await page.evaluate(() => window.__probe.first());
    const since = await page.evaluate(() => performance.now());
    await page.keyboard.press("ArrowRight");
    sorts.push(
      await page.evaluate(
        ([before, since]) => window.__probe.until(() => window.__probe.first() !== before, since),
        [before, since],
      ),
    );
    await page.waitForTimeout(300);
  }
  console.log(`sort change to the new first tile: ${summary(sorts)}`);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.querySelector("dialog[open]"));

  // The grid moved one row per press, measured as bench/grid does.
  await page.focus('[data-poster-grid] [data-catalog-index="0"]');
  for (let i = 0; i < 20; i++) {
    await page.keyboard.press("ArrowDown");
    await page.waitForTimeout(70);
  }
  await page.evaluate(() => {
    const bench = (window.__grid = { frames: [], running: true });
    let last = performance.now();
    const tick = (now) => {
      bench.frames.push(now - last);
      last = now;
      if (bench.running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  for (let i = 0; i < 150; i++) {
    await page.keyboard.press("ArrowDown");
    await page.waitForTimeout(70);
  }
  const frames = await page.evaluate(() => {
    window.__grid.running = false;
    return window.__grid.frames.slice(1);
  });
  console.log(
    `grid, frame intervals over 150 row moves: ${summary(frames)}, over 20 ms: ${frames.filter((f) => f > 20).length}`,
  );

  // The live view's "all", from one category.
  await page.waitForFunction(viewShown, ["live", MENU.live], {
    ...LONG,
    polling: 500,
  });
  const liveCategory = await page.$eval(
    '[data-category-panel] [data-category]:not([data-category=""]):not([data-category="favorites"]):not([data-category="history"]):not([data-category="new"])',
    (e) => e.getAttribute("data-category"),
  );
  // As the remote does: the panel slides in with the focus, and a focused entry is selected.
  await page.focus(`[data-category="${liveCategory}"]`);
  await page.waitForTimeout(800);
  const liveAll = await page.evaluate(async () => {
    const since = performance.now();
    document.querySelector('[data-category=""]').focus();
    const ms = await window.__probe.until(
      () =>
        window.__probe.title() === "All" &&
        document.querySelector('[data-live-list] [data-catalog-index="0"]') !== null,
      since,
    );
    return { ms, longest: await window.__probe.settledLongest(since) };
  });
  console.log(
    `live "all" of ${live} channels: rows in ${liveAll.ms.toFixed(1)} ms (longest task ${liveAll.longest.toFixed(1)} ms)`,
  );
}

try {
  if (process.env.BENCH_ONLY !== "program") await inChromium();
  if (process.env.BENCH_ONLY !== "chromium")
    await benchProgram(provider, { movies, live, series }, summary);
} finally {
  await provider.close();
}
