#!/usr/bin/env node
// A poster grid of 150,000 films in headless Chromium, moved one row per key press:
// prints the frame times while moving and the time from each press to its next frame.
// Figures only, never a pass or fail: `node bench/grid/run.mjs [count] [presses]`.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "../../tests/e2e/lib/browser.mjs";
import { serveFolder } from "../../tests/e2e/lib/static-server.mjs";
import { buildNavFixture } from "../../tests/e2e/fixtures/nav/build.mjs";
import { clientCores } from "../lib/cores.mjs";

const count = Number(process.argv[2] ?? 150_000);
const presses = Number(process.argv[3] ?? 300);

const out = await mkdtemp(join(tmpdir(), "zib-bench-grid-"));
await buildNavFixture(out);
const server = await serveFolder(out);
const browser = await launchBrowser({
  cores: clientCores(),
  locale: "en-GB",
  args: ["--window-size=1920,1080"],
});

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  return {
    n: sorted.length,
    p50: at(0.5).toFixed(1),
    p95: at(0.95).toFixed(1),
    max: (sorted.at(-1) ?? 0).toFixed(1),
    // A frame interval above 20 ms means a frame was missed at 60 Hz.
    over20: sorted.filter((v) => v > 20).length,
  };
}

try {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 1920, height: 1080 });
  const loadStart = Date.now();
  await page.goto(`${server.url}?scene=grid&count=${count}`);
  await page.waitForSelector("[data-catalog-index]");
  const loadMs = Date.now() - loadStart;
  await page.focus('[data-tv-region="content"]');
  // Warm-up: the first presses also pay for the engine's compilation.
  for (let i = 0; i < 30; i++) {
    await page.keyboard.press("ArrowDown");
    await page.waitForTimeout(70);
  }

  // In the page: every frame's interval, and each key press to the frame after it.
  await page.evaluate(() => {
    const bench = (window.__bench = { frames: [], latency: [], running: true });
    let last = performance.now();
    const tick = (now) => {
      bench.frames.push(now - last);
      last = now;
      if (bench.running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    window.addEventListener(
      "keydown",
      () => {
        const start = performance.now();
        requestAnimationFrame(() =>
          setTimeout(() => bench.latency.push(performance.now() - start), 0),
        );
      },
      true,
    );
  });

  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () =>
    Object.fromEntries(
      (await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]),
    );
  const before = await metrics();
  for (let i = 0; i < presses; i++) {
    // Separate presses, a little slower than a remote's auto-repeat.
    await page.keyboard.press(i % 50 === 49 ? "ArrowUp" : "ArrowDown");
    await page.waitForTimeout(70);
  }
  const after = await metrics();
  const result = await page.evaluate(() => {
    window.__bench.running = false;
    return {
      frames: window.__bench.frames.slice(1),
      latency: window.__bench.latency,
      mounted: document.querySelectorAll("[data-catalog-index]").length,
      index: document.activeElement?.getAttribute("data-catalog-index"),
    };
  });
  console.log(`PosterGrid, ${count} items, ${presses} presses (1920 x 1080, headless Chromium)`);
  console.log(
    `  first render: ${loadMs} ms; posters mounted at the end: ${result.mounted}; focused index: ${result.index}`,
  );
  console.log("  frame interval ms:", summary(result.frames));
  const per = (name) => (((after[name] ?? 0) - (before[name] ?? 0)) * 1000) / presses;
  console.log(
    "  main thread per press ms:",
    Object.fromEntries(
      ["TaskDuration", "ScriptDuration", "RecalcStyleDuration", "LayoutDuration"].map((n) => [
        n,
        per(n).toFixed(2),
      ]),
    ),
  );
  console.log("  press to the frame after it ms:", summary(result.latency));
} finally {
  await browser.close();
  await server.close();
  await rm(out, { recursive: true, force: true });
}
