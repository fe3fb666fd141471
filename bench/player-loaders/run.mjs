#!/usr/bin/env node
// The integrated player's loaders in the real program (WebKitGTK under Xvfb, pinned to two
// cores) against the loopback provider: MediaLoader segment loads of 1, 4 and 16 MB and the
// rate at which shell-ts-loader streams an endless MPEG-TS body, both through the fetch
// bridge, next to the web view's own fetch() of the same addresses, and the longest stall of
// the page's interface thread meanwhile. Needs the program built (scripts/bench builds it).
// `node bench/player-loaders/run.mjs [runs]`
import { access, constants } from "node:fs/promises";
import { startProvider } from "../../tools/provider/index.js";
import { programPath, startProgram } from "../../tests/e2e/lib/program.mjs";
import {
  installLoaders,
  pageLoadSegment,
  pageStreamTs,
} from "../../tests/e2e/lib/player-loaders.mjs";
import { clientCores, coresLabel } from "../lib/cores.mjs";

const RUNS = Number(process.argv[2] ?? 5);
const SIZES_MB = [1, 4, 16];
const STREAM_MS = 4000;
const GOALS = { segment4Ms: 150, streamMbit: 40, taskMs: 50 };

try {
  await access(programPath, constants.X_OK);
} catch {
  console.error(`bench/player-loaders: no program at ${programPath} (run scripts/build first)`);
  process.exit(1);
}

const MB = 1024 * 1024;
const block = Buffer.alloc(MB);
for (let i = 0; i < block.length; i++) block[i] = i % 251;
const segment = (mb) => Array.from({ length: mb }, () => block);
// TS-looking blocks for the endless feed, one 188-byte packet after another.
const tsBlock = Buffer.alloc(188 * 348, 0xff);
for (let at = 0; at < tsBlock.length; at += 188) tsBlock[at] = 0x47;
function* endless() {
  for (;;) yield tsBlock;
}

// The provider lets the page's own fetch() read the media too, for the comparison; the
// loaders never need it.
const OPEN = { "access-control-allow-origin": "*" };
const provider = await startProvider({
  live: SIZES_MB.length + 1,
  movies: 1,
  series: 1,
  media: (request) => {
    const index = provider.catalogue.liveIndex(request.id);
    if (index < SIZES_MB.length)
      return { type: "video/mp2t", body: segment(SIZES_MB[index]), headers: OPEN };
    return { type: "video/mp2t", body: endless(), headers: OPEN };
  },
});
const addressOf = (index, query = "") =>
  `${provider.url}/live/${provider.username}/${provider.password}/${provider.catalogue.liveStream(index).stream_id}.ts${query}`;

// In the page: a 10 ms timer that notes how late it fires (the interface thread's longest stall).
function startBeat() {
  clearInterval(window.__beat?.timer);
  const beat = { last: performance.now(), stall: 0 };
  beat.timer = setInterval(() => {
    const now = performance.now();
    beat.stall = Math.max(beat.stall, now - beat.last - 10);
    beat.last = now;
  }, 10);
  window.__beat = beat;
  return true;
}
function readBeat() {
  return Math.max(0, window.__beat.stall);
}
async function ownSegment(url) {
  const began = performance.now();
  const bytes = (await (await fetch(url, { cache: "no-store" })).arrayBuffer()).byteLength;
  return { bytes, ms: performance.now() - began };
}
// The bridge's body read through script, piece by piece: what MediaLoader spares a segment.
async function streamedSegment(url) {
  const began = performance.now();
  const response = await window.__zibLoaders.shellFetch(url, { connectTimeout: 15000 });
  const bytes = (await response.arrayBuffer()).byteLength;
  return { bytes, ms: performance.now() - began };
}
async function ownStream(url, ms) {
  const response = await fetch(url, { cache: "no-store" });
  const reader = response.body.getReader();
  let first;
  let last;
  let received = 0;
  const until = performance.now() + ms;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    last = performance.now();
    first ??= last;
    received += value.byteLength;
    if (last >= until) break;
  }
  reader.cancel().catch(() => {});
  return { received, seconds: (last - first) / 1000 };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rows = [];
let longestTask = 0;
const program = await startProgram({ timeoutMs: 300_000, cores: clientCores() });
try {
  await installLoaders(program);
  const measured = async (fn, ...args) => {
    await program.evaluate(startBeat);
    const result = await program.evaluate(fn, ...args);
    const stall = await program.evaluate(readBeat);
    longestTask = Math.max(longestTask, stall);
    return { result, stall };
  };

  let n = 0;
  for (const [index, mb] of SIZES_MB.entries()) {
    const times = { bridge: [], own: [], streamed: [] };
    const stalls = { bridge: 0, own: 0 };
    for (let run = 0; run < RUNS; run++) {
      // The query keeps every request its own; the provider ignores it.
      const bridge = await measured(pageLoadSegment, addressOf(index, `?n=${n++}`));
      if (bridge.result.name !== "success" || bridge.result.bytes !== mb * MB)
        throw new Error(`MediaLoader ${mb} MB: ${JSON.stringify(bridge.result)}`);
      times.bridge.push(bridge.result.ms);
      stalls.bridge = Math.max(stalls.bridge, bridge.stall);
      const own = await measured(ownSegment, addressOf(index, `?n=${n++}`));
      if (own.result.bytes !== mb * MB)
        throw new Error(`fetch ${mb} MB: ${own.result.bytes} bytes`);
      times.own.push(own.result.ms);
      stalls.own = Math.max(stalls.own, own.stall);
      const streamed = await program.evaluate(streamedSegment, addressOf(index, `?n=${n++}`));
      if (streamed.bytes !== mb * MB)
        throw new Error(`shellFetch ${mb} MB: ${streamed.bytes} bytes`);
      times.streamed.push(streamed.ms);
    }
    rows.push({ mb, times, stalls });
  }

  const stream = await measured(pageStreamTs, addressOf(SIZES_MB.length, `?n=${n++}`), {
    maxMs: STREAM_MS,
  });
  const chunks = stream.result.chunks;
  const streamSeconds = (chunks.at(-1).t - chunks[0].t) / 1000;
  const bridgeMbit = ((stream.result.received - chunks[0].n) * 8) / 1e6 / streamSeconds;
  const own = await measured(ownStream, addressOf(SIZES_MB.length, `?n=${n++}`), STREAM_MS);
  const ownMbit = (own.result.received * 8) / 1e6 / own.result.seconds;

  console.log(
    `player loaders in the real program ${coresLabel()}, loopback provider, ${RUNS} runs each`,
  );
  for (const { mb, times, stalls } of rows) {
    console.log(
      `MediaLoader ${String(mb).padStart(2)} MB segment  bridge median ${median(times.bridge).toFixed(0).padStart(5)} ms (best ${Math.min(...times.bridge).toFixed(0)})` +
        `   own fetch() median ${median(times.own).toFixed(0).padStart(5)} ms   body through script ${median(times.streamed).toFixed(0).padStart(5)} ms` +
        `   longest stall ${stalls.bridge.toFixed(0)} / ${stalls.own.toFixed(0)} ms`,
    );
  }
  console.log(
    `shell-ts-loader endless body   bridge ${bridgeMbit.toFixed(0).padStart(5)} Mbit/s over ${streamSeconds.toFixed(1)} s in ${chunks.length} chunks` +
      `   own fetch() ${ownMbit.toFixed(0)} Mbit/s   longest stall ${stream.stall.toFixed(0)} / ${own.stall.toFixed(0)} ms`,
  );
  const four = median(rows.find((r) => r.mb === 4).times.bridge);
  const verdict = (ok) => (ok ? "met" : "NOT met");
  console.log(
    `goal 4 MB segment within ${GOALS.segment4Ms} ms: ${four.toFixed(0)} ms, ${verdict(four <= GOALS.segment4Ms)}`,
  );
  console.log(
    `goal stream above ${GOALS.streamMbit} Mbit/s: ${bridgeMbit.toFixed(0)} Mbit/s, ${verdict(bridgeMbit > GOALS.streamMbit)}`,
  );
  console.log(
    `goal no task over ${GOALS.taskMs} ms: longest ${longestTask.toFixed(0)} ms, ${verdict(longestTask <= GOALS.taskMs)}`,
  );
} finally {
  await program.close();
  await provider.close();
}
