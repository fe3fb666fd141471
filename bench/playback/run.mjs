#!/usr/bin/env node
// The web engine in headless Chromium pinned to two cores (BENCH_CORES), against the loopback
// provider and the ffmpeg-made media: time from the player record's new item to "playing"
// (live HLS, HLS VOD, paced MPEG-TS, MP4), zap time, the longest interface-thread task while
// a TS channel plays (mpegts.js runs on the page's thread), and the page's process memory
// over 200 zaps (HLS and TS in turn) and over a soak of live HLS; then, when the program is
// built, its first picture of the channel it starts on (program.mjs) and mpv's first frame after
// Watch on a film's page (mpv.mjs). Figures only.
// `node bench/playback/run.mjs [--runs N] [--zaps N] [--soak SECONDS]` (default 5, 200, 600).
import { readFile, rm } from "node:fs/promises";
import { parseArgs } from "node:util";
import { buildWebPage, PLAYER_PAGE } from "../../tests/e2e/lib/webTestPage.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, hasFfmpeg, heavyFixture, mediaFixtures } from "../../tools/media/index.js";
import { existsSync } from "node:fs";
import { programPath } from "../../tests/e2e/lib/program.mjs";
import { openChromiumPage } from "../lib/chromiumBench.mjs";
import { programFigures } from "./program.mjs";
import { mpvFigures } from "./mpv.mjs";
import { rendererPids } from "../lib/chromiumRenderers.mjs";
import { clientCores, coresLabel } from "../lib/cores.mjs";

const { values } = parseArgs({
  options: {
    runs: { type: "string", default: "5" },
    zaps: { type: "string", default: "200" },
    soak: { type: "string", default: "600" },
  },
});
const RUNS = Number(values.runs);
const ZAPS = Number(values.zaps);
const SOAK_S = Number(values.soak);
const TS_PLAY_S = 20;
const GOALS = { hlsFirstMs: 2000, tsFirstMs: 3000, taskMs: 50, zapGrowthMB: 100 };

if (!(await hasFfmpeg())) {
  console.error("bench/playback: needs ffmpeg for its media");
  process.exit(1);
}

const [dir, pageDir] = await Promise.all([mediaFixtures(), buildWebPage(PLAYER_PAGE)]);
await heavyFixture(dir);
const media = createMedia({ dir, cors: true });
const provider = await startProvider({ media, live: 40, movies: 40, series: 2 });
const liveId = (i) => provider.catalogue.liveStream(i).stream_id;
const movieId = (i) => provider.catalogue.movie(i).stream_id;
const address = (kind, id, ext) => `${provider.url}/${kind}/user/pass/${id}.${ext}`;

const ms = (v) => `${Math.round(v)} ms`.padStart(8);
function summary(list) {
  const sorted = [...list].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), max: sorted.at(-1) };
}
const row = (name, list, goal) => {
  const s = summary(list);
  const verdict =
    goal === undefined
      ? ""
      : `   ${s.median <= goal ? "within" : "over"} the ${goal} ms goal (median)`;
  return `${name.padEnd(30)} ${ms(s.median)} ${ms(s.p95)} ${ms(s.max)}${verdict}`;
};

/** Resident memory of the largest renderer, the one playing, in MB. */
async function rendererMB() {
  let kb = 0;
  for (const pid of await rendererPids()) {
    const status = await readFile(`/proc/${pid}/status`, "utf8").catch(() => "");
    kb = Math.max(kb, Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0));
  }
  return kb / 1024;
}

// In the page: opens an item as a new session and resolves with the ms until "playing" with
// decoded frames, or rejects with the player's error.
function pageOpen([url, kind, id]) {
  if (url) window.zibOpen(url, kind, id);
  const from = window.zibOpenedAt;
  return new Promise((resolve, reject) => {
    const check = () => {
      const p = window.zibPlayer();
      const v = document.querySelector("video[data-player-video]");
      if (p.error) return reject(new Error(p.error));
      if (p.isPlaying && v && v.getVideoPlaybackQuality().totalVideoFrames > 0)
        return resolve(performance.now() - from);
      if (performance.now() - from > 30_000) return reject(new Error("no picture after 30 s"));
      setTimeout(check, 5);
    };
    check();
  });
}

const chromium = await openChromiumPage(pageDir, { cores: clientCores() });
const { tab } = chromium;
const pageAt = (url, kind) =>
  `${chromium.url}${PLAYER_PAGE}?${new URLSearchParams({ url, kind, base: provider.url })}`;

try {
  console.log(`Web engine in headless Chromium ${chromium.version} ${coresLabel()}`);
  console.log(`${"".padEnd(30)} ${"median".padStart(8)} ${"p95".padStart(8)} ${"max".padStart(8)}`);

  // The first picture of a fresh page: the engine's chunk is loaded as part of it.
  const paths = [
    [
      "first picture, live HLS",
      (i) => [address("live", liveId(i), "m3u8"), "live"],
      GOALS.hlsFirstMs,
    ],
    [
      "first picture, HLS VOD",
      (i) => [address("movie", movieId(i), "m3u8"), "film"],
      GOALS.hlsFirstMs,
    ],
    [
      "first picture, paced TS",
      (i) => [address("live", liveId(20 + i), "ts"), "live"],
      GOALS.tsFirstMs,
    ],
    ["first picture, MP4", (i) => [address("movie", movieId(20 + i), "mp4"), "film"], undefined],
  ];
  for (const [name, item, goal] of paths) {
    const times = [];
    for (let i = 0; i < RUNS; i++) {
      await tab.goto(pageAt(...item(i)));
      times.push(await tab.evaluate(pageOpen, []));
    }
    console.log(row(name, times, goal));
  }

  // Zaps on one page, HLS and TS channels in turn; memory after the first 10 and at the end.
  await tab.goto(pageAt(address("live", liveId(0), "m3u8"), "live"));
  await tab.evaluate(pageOpen, []);
  const zaps = { hls: [], ts: [] };
  let after10 = 0;
  for (let i = 1; i <= ZAPS; i++) {
    const ts = i % 2 === 1;
    const channel = ts ? 20 + (i % 20) : i % 20;
    const url = address("live", liveId(channel), ts ? "ts" : "m3u8");
    zaps[ts ? "ts" : "hls"].push(await tab.evaluate(pageOpen, [url, "live", 100 + i]));
    if (i === 10) after10 = await rendererMB();
  }
  const afterAll = await rendererMB();
  console.log(row("zap to a live HLS channel", zaps.hls, GOALS.hlsFirstMs));
  console.log(row("zap to a paced TS channel", zaps.ts, GOALS.tsFirstMs));
  const growth = afterAll - after10;
  console.log(
    `page memory over ${ZAPS} zaps: ${after10.toFixed(0)} MB after 10, ${afterAll.toFixed(0)} MB after ${ZAPS} ` +
      `(${growth >= 0 ? "+" : ""}${growth.toFixed(0)} MB, ${growth <= GOALS.zapGrowthMB ? "within" : "over"} the ${GOALS.zapGrowthMB} MB goal)`,
  );

  // The longest tasks while a 5 Mbit/s TS channel plays.
  media.assign("live", liveId(39), "heavy");
  await tab.goto(pageAt(address("live", liveId(39), "ts"), "live"));
  await tab.evaluate(pageOpen, []);
  const tasks = await tab.evaluate(async (seconds) => {
    const durations = [];
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) durations.push(entry.duration);
    });
    observer.observe({ type: "longtask" });
    await new Promise((r) => setTimeout(r, seconds * 1000));
    observer.disconnect();
    return durations;
  }, TS_PLAY_S);
  const longest = Math.max(0, ...tasks);
  console.log(
    `tasks over 50 ms in ${TS_PLAY_S} s of a paced 5 Mbit/s TS channel (1280x720): ${tasks.length}, longest ${Math.round(longest)} ms ` +
      `(${longest <= GOALS.taskMs ? "within" : "over"} the ${GOALS.taskMs} ms goal)`,
  );

  // A soak of live HLS: memory each minute (or each tenth of a shorter soak).
  await tab.goto(pageAt(address("live", liveId(3), "m3u8"), "live"));
  await tab.evaluate(pageOpen, []);
  const step = Math.min(60, SOAK_S / 10);
  const cdp = await tab.context().newCDPSession(tab);
  const heapMB = async () => {
    await cdp.send("HeapProfiler.collectGarbage");
    return (await cdp.send("Runtime.getHeapUsage")).usedSize / 1048576;
  };
  const heapFrom = await heapMB();
  const samples = [await rendererMB()];
  for (let t = step; t <= SOAK_S + 0.001; t += step) {
    await tab.waitForTimeout(step * 1000);
    samples.push(await rendererMB());
  }
  const playing = await tab.evaluate(
    () => window.zibPlayer().isPlaying && window.zibPlayer().error === null,
  );
  console.log(
    `page memory over ${SOAK_S} s of live HLS, every ${step} s (MB): ${samples.map((m) => m.toFixed(0)).join(" ")}` +
      ` (${samples.at(-1) - samples[0] >= 0 ? "+" : ""}${(samples.at(-1) - samples[0]).toFixed(0)} MB; ` +
      `script heap after collection ${heapFrom.toFixed(1)} → ${(await heapMB()).toFixed(1)} MB; still playing: ${playing})`,
  );

  await tab.goto("about:blank");
  if (existsSync(programPath)) {
    console.log(
      `\nThe program (WebKitGTK under Xvfb) ${coresLabel()}, started on the last channel`,
    );
    console.log(
      `${"".padEnd(30)} ${"median".padStart(8)} ${"p95".padStart(8)} ${"max".padStart(8)}`,
    );
    for (const { name, times, memory, runs } of await programFigures(
      provider,
      RUNS,
      clientCores(),
    )) {
      const goal = name.includes("HLS") ? GOALS.hlsFirstMs : GOALS.tsFirstMs;
      console.log(times.length ? row(name, times, goal) : `${name.padEnd(30)} no picture`);
      console.log(
        `${"".padEnd(30)} ${times.length} of ${runs} runs played within 60 s; web process ${memory.toFixed(0)} MB`,
      );
    }
    const watched = await mpvFigures(RUNS, clientCores());
    console.log(
      watched.times.length ? row(watched.name, watched.times) : `${watched.name.padEnd(30)} none`,
    );
    console.log(`${"".padEnd(30)} ${watched.times.length} of ${watched.runs} runs within 60 s`);
  } else {
    console.log(`\nno program at ${programPath}: its figures need scripts/build`);
  }
} finally {
  await chromium.close();
  await provider.close();
  await rm(pageDir, { recursive: true, force: true });
}
