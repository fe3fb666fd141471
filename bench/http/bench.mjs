#!/usr/bin/env node
// In one run of the real program: a body from a loopback server read by the page through the
// native fetch bridge (the page's own shellFetch), against the same body read by the web
// view's own fetch(). Prints MB/s of each, the ratio, and the longest stall of the page's
// interface thread while the body streamed. `node bench/http/bench.mjs [megabytes]`
import { createServer } from "node:http";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { clientCores } from "../lib/cores.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const megabytes = Number(process.argv[2] ?? 100);
const size = megabytes * 1024 * 1024;
const { startProgram } = await import(pathToFileURL(join(root, "tests/e2e/lib/program.mjs")).href);
const { bundlePageScript, webModule } = await import(
  pathToFileURL(join(root, "tests/e2e/lib/page-script.mjs")).href
);

const bundleShellFetch = () =>
  bundlePageScript(
    `import { shellFetch } from ${webModule("foundation/native/shellFetch.ts")};\n(globalThis as any).__benchShellFetch = shellFetch;\n`,
  );

// The body: `size` bytes, written as fast as the reader takes them. CORS lets the page's own
// fetch() read it from the program's origin.
const block = Buffer.alloc(1024 * 1024);
for (let i = 0; i < block.length; i++) block[i] = (i * 7) & 0xff;
const server = createServer(async (req, res) => {
  res.writeHead(200, {
    "content-type": "application/octet-stream",
    "content-length": String(size),
    "access-control-allow-origin": "*",
    "cache-control": "no-store",
  });
  for (let sent = 0; sent < size && !res.destroyed; sent += block.length) {
    const piece = sent + block.length <= size ? block : block.subarray(0, size - sent);
    if (!res.write(piece)) await new Promise((ok) => res.once("drain", ok));
  }
  res.end();
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/body?n=`;

// Runs in the page: reads the whole body, timing it, while a 10 ms timer notes how late it
// fires (the interface thread's longest stall).
function measure(address, how) {
  return new Promise((done, fail) => {
    let last = performance.now();
    let stall = 0;
    const tick = setInterval(() => {
      const now = performance.now();
      stall = Math.max(stall, now - last - 10);
      last = now;
    }, 10);
    const began = performance.now();
    const start =
      how === "bridge"
        ? window.__benchShellFetch(address, { connectTimeout: 15000 })
        : fetch(address, { cache: "no-store" });
    start
      .then(async (response) => {
        const reader = response.body.getReader();
        let bytes = 0;
        for (;;) {
          const { done: end, value } = await reader.read();
          if (end) break;
          bytes += value.byteLength;
        }
        clearInterval(tick);
        done({ bytes, seconds: (performance.now() - began) / 1000, stallMs: Math.max(0, stall) });
      })
      .catch((error) => {
        clearInterval(tick);
        fail(error);
      });
  });
}

const program = await startProgram({ cores: clientCores(), timeoutMs: 300000 });
try {
  await program.runScript(await bundleShellFetch());
  const best = {};
  let n = 0;
  // Alternating, twice each; the better run of each counts.
  for (const how of ["own", "bridge", "own", "bridge"]) {
    const r = await program.evaluate(measure, url + n++, how);
    if (r.bytes !== size) throw new Error(`${how}: read ${r.bytes} of ${size} bytes`);
    const rate = size / (1024 * 1024) / r.seconds;
    if (!best[how] || rate > best[how].rate) best[how] = { rate, stallMs: r.stallMs };
  }
  const line = (label, r) =>
    `${label.padEnd(34)} ${r.rate.toFixed(1).padStart(8)} MB/s   longest stall ${r.stallMs.toFixed(0)} ms`;
  console.log(`body of ${megabytes} MB from 127.0.0.1, read in the page`);
  console.log(line("web view's own fetch()", best.own));
  console.log(line("fetch bridge (shellFetch)", best.bridge));
  console.log(
    `ratio bridge / own fetch: ${(best.bridge.rate / best.own.rate).toFixed(2)} (goal ≥ 0.50; stalls goal ≤ 50 ms)`,
  );
} finally {
  await program.close();
  server.close();
}
