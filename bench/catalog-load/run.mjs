#!/usr/bin/env node
// Catalogue loading in headless Chromium against the loopback provider, at two sizes: the
// time from the start of the load until each kind is in the central state, the longest task
// on the interface thread, the peak JS heap of the page and the peak memory of the renderer
// process (its workers included). First a load from the provider, then a restart that shows
// the saved copies while the provider answers nothing. Then the same in the real program, if
// built (program.mjs). Prints figures; asserts nothing.
//   node bench/catalog-load/run.mjs [small|large]     (BENCH_ONLY=program or chromium: one half)
// On two cores unless BENCH_CORES says otherwise (see bench/lib/cores.mjs).
import { request as httpRequest, createServer } from "node:http";
import { createRequire } from "node:module";
import { mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { startProvider } from "../../tools/provider/index.js";
import { launchBrowser } from "../../tests/e2e/lib/browser.mjs";
import { clientCores, coresLabel } from "../lib/cores.mjs";
import { peakMB } from "../lib/peakMemory.mjs";
import { warmProvider } from "../lib/warmProvider.mjs";
import { benchProgram } from "./program.mjs";
import { rendererPids } from "../lib/chromiumRenderers.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const web = join(root, "web");
const require = createRequire(join(web, "package.json"));
const PAGE = "bench/catalog-load/page.html";

const SIZES = {
  small: { live: 25_000, movies: 50_000, series: 10_000 },
  large: { live: 60_000, movies: 150_000, series: 30_000 },
};
const chosen = process.argv[2] ? [process.argv[2]] : Object.keys(SIZES);

// label, provider silent (a restart on the saved copies), all kinds at once (as the program)
const RUNS = [
  ["first load, one after the other", false, false],
  ["restart, one after the other", true, false],
  ["first load, all at once (program)", false, true],
  ["restart, all at once (program)", true, true],
];

async function buildPage() {
  const { build } = await import(pathToFileURL(require.resolve("vite")).href);
  const outDir = await mkdtemp(join(tmpdir(), "zib-bench-load-"));
  await build({
    root,
    configFile: false,
    logLevel: "warn",
    base: "./",
    worker: { format: "es" },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      // Readable names in a profile.
      minify: !process.env.BENCH_PROFILE,
      rollupOptions: { input: join(root, PAGE) },
    },
  });
  return outDir;
}

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
};

/**
 * The page and, on the same origin, the provider's API (so no cross-origin rules apply), the
 * large texts of the stand-in store, posted and read back as raw bodies, and the bodies of the
 * stand-in's HTTP requests, kept for one read at a one-time address. The requests themselves
 * are made through a second origin: a request the provider leaves hanging then holds none of
 * the page origin's few connections, as the program's requests hold none of its page's.
 */
async function serve(folder, target) {
  const bulk = new Map();
  const once = new Map();
  let nextToken = 1;
  const requests = createServer(async (req, res) => {
    const path = new URL(req.url, "http://x").pathname;
    if (path !== "/__bench_http" || req.method !== "POST") return res.writeHead(404).end();
    const parts = [];
    for await (const part of req) parts.push(part);
    const asked = new URL(Buffer.concat(parts).toString("utf8"));
    const token = `http-${nextToken++}`;
    let answer;
    try {
      answer = await fetch(`http://127.0.0.1:${target.port}${asked.pathname}${asked.search}`);
      once.set(token, Buffer.from(await answer.arrayBuffer()));
    } catch {
      // A stalled provider is cut off when the bench ends.
      return res.destroy();
    }
    res.writeHead(200, {
      "content-type": "application/json",
      "access-control-allow-origin": "*",
    });
    res.end(JSON.stringify({ status: answer.status, headers: [...answer.headers], token }));
  });
  const server = createServer(async (req, res) => {
    const path = new URL(req.url, "http://x").pathname;
    if (path.startsWith("/__bench_bulk/http-")) {
      const token = path.slice("/__bench_bulk/".length);
      const body = once.get(token);
      once.delete(token);
      if (!body) return res.writeHead(410).end();
      res.writeHead(200, {
        "content-type": "application/octet-stream",
        "content-length": body.length,
      });
      res.end(body);
      return;
    }
    if (path.startsWith("/__bench_bulk/")) {
      const token = path.slice("/__bench_bulk/".length);
      if (req.method === "POST") {
        const parts = [];
        for await (const part of req) parts.push(part);
        bulk.set(token, Buffer.concat(parts));
        if (process.env.BENCH_VERBOSE) console.error(`saved copy: ${bulk.get(token).length} bytes`);
        res.writeHead(204).end();
      } else if (bulk.has(token)) {
        // Not text: the inspector the bench drives would decode it on the page thread.
        res.writeHead(200, { "content-type": "application/octet-stream" });
        res.end(bulk.get(token));
      } else res.writeHead(404).end();
      return;
    }
    if (path.endsWith("/player_api.php")) {
      if (process.env.BENCH_VERBOSE) console.error("proxy:", req.url.replace(/password=[^&]*/, ""));
      const forward = httpRequest(
        {
          host: "127.0.0.1",
          port: target.port,
          path: req.url,
          method: req.method,
          headers: req.headers,
        },
        (answer) => {
          // The browser's inspector, which the bench drives, decodes every text answer on
          // the page's thread as it ends (seconds for the film list); the program has none.
          const headers = { ...answer.headers };
          if (/action=get_(live_streams|vod_streams|series)(&|$)/.test(req.url))
            headers["content-type"] = "application/octet-stream";
          res.writeHead(answer.statusCode ?? 502, headers);
          answer.pipe(res);
        },
      );
      forward.on("error", () => res.destroy());
      res.on("close", () => forward.destroy());
      req.pipe(forward);
      return;
    }
    const file = normalize(join(folder, decodeURIComponent(path)));
    if (!file.startsWith(folder) || !(await stat(file).catch(() => null))?.isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      "content-type": TYPES[extname(file)] ?? "application/octet-stream",
    });
    res.end(await readFile(file));
  });
  const closed = [];
  for (const one of [server, requests]) {
    await new Promise((ok) => one.listen(0, "127.0.0.1", ok));
    closed.push(() => {
      one.closeAllConnections();
      return new Promise((ok) => one.close(ok));
    });
  }
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requestsUrl: `http://127.0.0.1:${requests.address().port}/__bench_http`,
    close: () => Promise.all(closed.map((close) => close())),
  };
}

async function resetPeaks(pids) {
  for (const pid of pids) await writeFile(`/proc/${pid}/clear_refs`, "5").catch(() => {});
}

const inChromium = process.env.BENCH_ONLY !== "program";
const outDir = inChromium ? await buildPage() : null;
try {
  for (const name of inChromium ? chosen : []) {
    const sizes = SIZES[name];
    const provider = await startProvider({
      ...sizes,
      seed: 7,
      username: "bench",
      password: "Xq7-bench-9",
      expDate: 2_000_000_000,
    });
    await warmProvider(provider, "bench", "Xq7-bench-9");
    const server = await serve(outDir, provider);
    const browser = await launchBrowser({
      args: ["--enable-precise-memory-info"],
      cores: clientCores(),
    });
    try {
      const page = await browser.newPage();
      page.on("crash", () => console.error("the page crashed"));
      page.on("pageerror", (error) => console.error("page error:", error.message));
      if (process.env.BENCH_VERBOSE) page.on("console", (m) => console.error("page:", m.text()));
      await page.goto(`${server.url}${PAGE}?requests=${encodeURIComponent(server.requestsUrl)}`);
      await page.waitForSelector("body[data-ready]", { state: "attached" });
      const pids = await rendererPids();
      const rows = [];
      for (const [label, silent, atOnce] of RUNS) {
        provider.setFaults(silent ? { stall: true } : null);
        await resetPeaks(pids);
        // BENCH_PROFILE=<file>: a CPU profile of the page thread during one run, the first
        // unless BENCH_PROFILE_RUN gives its index.
        const chosenRun = rows.length === Number(process.env.BENCH_PROFILE_RUN ?? 0);
        const profiling = process.env.BENCH_PROFILE && chosenRun;
        const cdp = profiling ? await page.context().newCDPSession(page) : null;
        if (cdp) {
          await cdp.send("Profiler.enable");
          await cdp.send("Profiler.start");
        }
        // BENCH_TRACE=<file>: a timeline trace of the same run, to find what a long task did.
        const tracing =
          process.env.BENCH_TRACE && chosenRun ? await page.context().newCDPSession(page) : null;
        const events = [];
        if (tracing) {
          tracing.on("Tracing.dataCollected", ({ value }) => {
            for (const event of value) events.push(event);
          });
          await tracing.send("Tracing.start", {
            categories: "devtools.timeline,disabled-by-default-devtools.timeline,v8,blink",
          });
        }
        const figures = await page.evaluate(
          ([l, s, w, a]) => window.catalogLoadBench.start(l, s, w, a),
          [label, sizes, silent, atOnce],
        );
        if (tracing) {
          const finished = new Promise((ok) => tracing.once("Tracing.tracingComplete", ok));
          await tracing.send("Tracing.end");
          await finished;
          await writeFile(process.env.BENCH_TRACE, JSON.stringify(events));
        }
        if (cdp) {
          const { profile } = await cdp.send("Profiler.stop");
          await writeFile(process.env.BENCH_PROFILE, JSON.stringify(profile));
        }
        rows.push({ ...figures, rendererPeakMB: await peakMB(pids) });
      }
      console.log(
        `\nHeadless Chromium, ${sizes.live} live / ${sizes.movies} films / ${sizes.series} series` +
          `, ${coresLabel()} (ms from the start of the load until the kind is in state)`,
      );
      console.table(rows);
    } finally {
      await browser.close();
      await server.close();
      await provider.close();
    }
  }
} finally {
  if (outDir) await rm(outDir, { recursive: true, force: true });
}

if (process.env.BENCH_ONLY !== "chromium") await benchProgram(chosen.map((name) => SIZES[name]));
