// The home screen on a restart, in headless Chromium and in the real program: a first run
// against the loopback provider saves the catalogue copies and the home snapshot; a second
// start, with the provider answering nothing, is timed until the hero and the first shelf
// are drawn, the longest page-thread task is taken while the copies load behind them, and
// then the frames while the focus moves along the shelves.
// In Chromium the first run's lists cross the test bridge in base64 pieces: on a busy machine
// the full film list's copy was never saved (likely past the page's 90 s download limit);
// BENCH_SMALL=1 (run.mjs) then gives the Chromium figures at a tenth of the sizes.
import { createServer } from "node:http";
import { readFile, stat, writeFile } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { launchBrowser } from "../../tests/e2e/lib/browser.mjs";
import { webDist } from "../../tests/e2e/lib/paths.mjs";
import { loopbackSubscription } from "../../tests/e2e/lib/loopbackSubscription.mjs";
import { installFakeShell } from "../../tests/e2e/fixtures/start/fakeShell.mjs";
import {
  installProviderBridge,
  nodeBody,
  nodeFetchInPieces,
} from "../../tests/e2e/fixtures/subscriptions/providerBridge.mjs";
import { until } from "../../tests/e2e/lib/until.mjs";
import { clientCores, coresLabel } from "../lib/cores.mjs";
import { programBuilt } from "../lib/programBench.mjs";

export const PROFILE = "4d5e6f70-8a9b-4cad-9ebf-c0d1e2f3a4b5";
const QUIET_MS = 5000;
const LONG_MS = 50;

/** Whether a first run's files are all written: three catalogue copies, a snapshot with films. */
export function firstRunSaved(entriesOf) {
  const copies = ["live", "movies", "series"].every(
    (k) => entriesOf(`catalog-${PROFILE}-${k}.json`)?.catalog !== undefined,
  );
  const data = entriesOf(`home-${PROFILE}.json`)?.home?.data;
  return copies && typeof data === "string" && data.includes("movie:");
}

/** A viewer who watched a film an hour ago: the history is the first shelf, its film the hero. */
export function savedState(provider, film) {
  return {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...loopbackSubscription(provider, PROFILE),
    view: "home",
    movieHistory: [film],
    resumePositions: {
      [`${PROFILE}:movie:${film}`]: { time: 900, duration: 5400, at: Date.now() - 3_600_000 },
    },
  };
}

/**
 * Runs in the page from its start (or, in the program, as soon as it can be put there): the
 * first frame with the hero's title and a card on the first shelf, and the gaps of a chain of
 * timeouts, the longest of which is the longest task (WebKit has no long-task API).
 */
export function homeRecorder(longMs) {
  const r = { drawn: null, early: false, longest: 0, longestAt: 0, long: [], quietSince: 0 };
  let last = performance.now();
  r.quietSince = last;
  const beat = () => {
    const now = performance.now();
    const gap = now - last;
    last = now;
    if (r.drawn !== null && gap > r.longest) {
      r.longest = gap;
      r.longestAt = now - gap;
    }
    if (r.drawn === null && drawn()) r.drawn = now;
    if (gap > longMs) {
      r.long.push(Math.round(gap));
      r.quietSince = now;
    }
    if (!r.stopped) setTimeout(beat, 0);
  };
  setTimeout(beat, 0);
  const drawn = () =>
    !!document.querySelector("[data-home-hero] [data-hero-title]")?.textContent?.trim() &&
    !!document.querySelector("[data-home-row] [data-shelf-item]");
  const frame = () => {
    if (drawn()) r.drawn = performance.now();
    else requestAnimationFrame(frame);
  };
  if (document.readyState !== "loading" && drawn()) {
    r.early = true;
    r.drawn = performance.now();
  } else requestAnimationFrame(frame);
  window.__homeRecorder = r;
}

/** Runs in the page: the focus moves along the first shelves, a held key; every frame timed. */
export function shelfFrames() {
  const key = (name, repeat = false) => {
    const target = document.activeElement ?? document.body;
    target.dispatchEvent(
      new KeyboardEvent("keydown", { key: name, repeat, bubbles: true, cancelable: true }),
    );
    if (!repeat)
      target.dispatchEvent(
        new KeyboardEvent("keyup", { key: name, bubbles: true, cancelable: true }),
      );
  };
  const first = document.querySelector("[data-home-row] [data-shelf-item]");
  first.focus();
  return new Promise((resolve) => {
    const frames = [];
    const visited = new Set();
    let last = performance.now();
    let running = true;
    const tick = (now) => {
      frames.push(now - last);
      last = now;
      const at = document.activeElement?.getAttribute("data-card-key");
      if (at) visited.add(at);
      if (running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    const steps = [];
    for (let shelf = 0; shelf < 4; shelf++) {
      for (let i = 0; i < 30; i++) steps.push(i === 0 ? "ArrowRight" : "ArrowRight+");
      steps.push("ArrowDown");
    }
    let i = 0;
    const timer = setInterval(() => {
      const step = steps[i++];
      if (step === undefined) {
        clearInterval(timer);
        setTimeout(() => {
          running = false;
          resolve({ frames: frames.slice(1), visited: visited.size });
        }, 500);
        return;
      }
      key(step.replace("+", ""), step.endsWith("+"));
    }, 50);
  });
}

export function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  const over = values.filter((v) => v > 16.7 + 0.8).length;
  return `n=${sorted.length} p50=${at(0.5).toFixed(1)} p95=${at(0.95).toFixed(1)} max=${(sorted.at(-1) ?? 0).toFixed(1)} over16=${over}`;
}

/** Polls the recorder until no task over LONG_MS for QUIET_MS, `minMs` after the first draw. */
export async function settle(read, minMs, timeoutMs = 240_000) {
  await until(
    async () => {
      const r = await read();
      return r.drawn !== null && r.now - r.drawn > minMs && r.now - r.quietSince > QUIET_MS;
    },
    "the page quiet after the copies",
    timeoutMs,
  );
}

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
};

/**
 * The interface's build and, on its origin, the program's store with its large texts apart:
 * the page reads and writes a catalogue copy as a raw body at a one-time address, as in the
 * program, never as JSON through the bridge.
 */
async function serve(disk) {
  const bodies = new Map();
  const uploads = new Map();
  let next = 1;
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (path.startsWith("/__store_body/")) {
      const body = bodies.get(path);
      bodies.delete(path);
      if (body === undefined) return res.writeHead(410).end();
      res.writeHead(200, { "content-type": "application/octet-stream" });
      return res.end(body);
    }
    if (path.startsWith("/__store_upload/")) {
      const target = uploads.get(path);
      uploads.delete(path);
      const parts = [];
      for await (const part of req) parts.push(part);
      if (!target) return res.writeHead(410).end();
      target(Buffer.concat(parts).toString("utf8"));
      return res.writeHead(204).end();
    }
    let file = normalize(join(resolve(webDist), path));
    if (!file.startsWith(resolve(webDist))) return res.writeHead(404).end();
    const info = await stat(file).catch(() => null);
    if (!info || info.isDirectory()) file = join(webDist, "index.html");
    res.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
    res.end(await readFile(file));
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const open = new Map();
  let nextRid = 1;
  // The store commands, run in Node on `disk` (file name → entries; large texts kept apart).
  const store = (cmd, args) => {
    const entry = () => {
      const e = open.get(args.rid);
      if (!e) throw "store not found";
      return e;
    };
    switch (cmd) {
      case "plugin:store|load": {
        const rid = nextRid++;
        open.set(rid, {
          path: args.path,
          entries: structuredClone(disk.get(args.path)?.entries ?? {}),
          texts: new Map(disk.get(args.path)?.texts ?? []),
        });
        return rid;
      }
      case "plugin:store|get": {
        const { entries, texts } = entry();
        if (!Object.hasOwn(entries, args.key)) return [null, false];
        const text = texts.get(args.key);
        return [text ? { ...entries[args.key], [text.field]: text.body } : entries[args.key], true];
      }
      case "plugin:store|get_bulk": {
        const { entries, texts } = entry();
        if (!Object.hasOwn(entries, args.key)) return null;
        const text = texts.get(args.key);
        if (!text || text.field !== args.field) return { value: entries[args.key] };
        const url = `/__store_body/${next++}`;
        bodies.set(url, text.body);
        return { value: entries[args.key], bodyUrl: url };
      }
      case "plugin:store|set": {
        const e = entry();
        e.entries[args.key] = args.value;
        e.texts.delete(args.key);
        return null;
      }
      case "plugin:store|set_bulk": {
        const e = entry();
        const url = `/__store_upload/${next++}`;
        uploads.set(url, (body) => {
          e.entries[args.key] = args.value;
          e.texts.set(args.key, { field: args.field, body });
        });
        return { uploadUrl: url };
      }
      case "plugin:store|delete": {
        const e = entry();
        e.texts.delete(args.key);
        return delete e.entries[args.key];
      }
      case "plugin:store|save": {
        const e = entry();
        disk.set(e.path, { entries: structuredClone(e.entries), texts: new Map(e.texts) });
        return null;
      }
      case "plugin:resources|close":
        open.delete(args.rid);
        return null;
      default:
        return undefined;
    }
  };
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    store,
    close: () => {
      server.closeAllConnections();
      return new Promise((ok) => server.close(ok));
    },
  };
}

/** Runs in the page after the fake shell and the provider bridge: store commands go to Node. */
function installNodeStore() {
  const inner = window.__ZIB_INTERNALS__;
  window.__ZIB_INTERNALS__ = Object.freeze({
    ...inner,
    invoke(cmd, args) {
      if (!cmd.startsWith("plugin:store|") && cmd !== "plugin:resources|close")
        return inner.invoke(cmd, args);
      return window.__benchStore(cmd, JSON.parse(JSON.stringify(args ?? {}))).then((answer) => {
        if (answer && answer.error) throw answer.error;
        return answer.value;
      });
    },
  });
}

async function openPage(browser, recorder) {
  const page = await browser.context.newPage();
  page.on("pageerror", (error) => console.error("page error:", error.message));
  if (process.env.BENCH_VERBOSE) page.on("console", (m) => console.error("page:", m.text()));
  await page.addInitScript(installFakeShell, {});
  await page.addInitScript(installProviderBridge);
  await page.addInitScript(installNodeStore);
  if (recorder) await page.addInitScript(homeRecorder, LONG_MS);
  return page;
}

/** A browser whose pages reach the provider and the store through Node. */
async function storeBrowser(server, cores) {
  const browser = await launchBrowser({ locale: "en-GB", cores });
  const context = browser.context;
  await context.exposeFunction("__zibNodeFetch", nodeFetchInPieces);
  await context.exposeFunction("__zibNodeBody", nodeBody);
  await context.exposeFunction("__benchStore", (cmd, args) => {
    try {
      if (process.env.BENCH_VERBOSE) console.error("store:", cmd, args.path ?? args.key ?? "");
      return { value: server.store(cmd, args) ?? null };
    } catch (error) {
      return { error: String(error) };
    }
  });
  return browser;
}

export async function benchChromium(provider, film) {
  const disk = new Map([
    [
      "zibtv-state.bin",
      { entries: { state: JSON.stringify(savedState(provider, film)) }, texts: new Map() },
    ],
  ]);
  const server = await serve(disk);
  try {
    // The first run, on every core: each list from the provider, its copy saved, the snapshot.
    const loader = await storeBrowser(server, undefined);
    try {
      const first = await openPage(loader, false);
      await first.goto(server.url);
      await until(
        async () => firstRunSaved((name) => disk.get(name)?.entries),
        "the copies and the snapshot saved",
        1_200_000,
      );
      // The snapshot is written two seconds after the last change: let the last one land.
      await first.waitForTimeout(5000);
    } finally {
      await loader.close();
    }

    provider.setFaults({ stall: true });
    const browser = await storeBrowser(server, clientCores());
    try {
      const page = await openPage(browser, true);
      const read = () =>
        page.evaluate(() => ({ ...window.__homeRecorder, now: performance.now() }));
      await page.goto(server.url);
      await until(
        async () => (await read()).drawn !== null,
        "the hero and the first shelf",
        120_000,
      );
      await settle(read, 10_000);
      const r = await page.evaluate(() => {
        window.__homeRecorder.stopped = true;
        return window.__homeRecorder;
      });
      const frames = await page.evaluate(shelfFrames);
      console.log(`\nhome restart, headless Chromium, ${coresLabel()}, provider silent (ms)`);
      console.log(
        `  navigation to hero and first shelf drawn (goal ≤ 1000): ${Math.round(r.drawn)}`,
      );
      console.log(
        `  longest page-thread task after that, copies loading (goal ≤ 50): ${Math.round(r.longest)} at ${Math.round(r.longestAt)}; tasks over ${LONG_MS} since navigation: [${r.long.join(", ")}]`,
      );
      console.log(
        `  frames moving along the shelves (goal none > 16): ${summary(frames.frames)}; ${frames.visited} cards focused`,
      );
    } finally {
      await browser.close();
    }
  } finally {
    provider.setFaults(null);
    await server.close();
  }
}

/** When the process started, in ms since the epoch (to the kernel's 10 ms tick). */
async function processStart(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, "utf8");
  const ticks = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[19]);
  const boot = Number(/^btime (\d+)$/m.exec(await readFile("/proc/stat", "utf8"))[1]);
  return boot * 1000 + (ticks * 1000) / 100;
}

export async function benchProgram(provider, film) {
  const { rm } = await import("node:fs/promises");
  const { isolatedRun, withProgram, writeGuidedState } =
    await import("../../tests/e2e/lib/programRuns.mjs");
  if (!(await programBuilt())) return;
  const { dirs, env } = await isolatedRun();
  const options = { env, timeoutMs: 600_000, cores: clientCores() };
  try {
    await writeGuidedState(dirs.config, savedState(provider, film));
    const folder = join(dirs.config, "app.zibtv.player");
    const read = async (name) => {
      try {
        return JSON.parse(await readFile(join(folder, name), "utf8"));
      } catch {
        return undefined;
      }
    };
    await withProgram(options, () =>
      until(
        async () => {
          const files = {};
          for (const k of ["live", "movies", "series"])
            files[`catalog-${PROFILE}-${k}.json`] = await read(`catalog-${PROFILE}-${k}.json`);
          files[`home-${PROFILE}.json`] = await read(`home-${PROFILE}.json`);
          return firstRunSaved((name) => files[name]);
        },
        "the copies and the snapshot saved",
        600_000,
      ).then(() => new Promise((ok) => setTimeout(ok, 5000))),
    );

    provider.setFaults({ stall: true });
    await withProgram(options, async (program) => {
      await program.evaluate(homeRecorder, LONG_MS);
      const read = () =>
        program.evaluate(() => ({ ...window.__homeRecorder, now: performance.now() }));
      try {
        await until(
          async () => (await read()).drawn !== null,
          "the hero and the first shelf",
          120_000,
        );
      } catch (error) {
        if (process.env.BENCH_SHOT)
          await writeFile(process.env.BENCH_SHOT, await program.screenshot());
        throw error;
      }
      await settle(read, 10_000);
      const r = await program.evaluate(() => {
        window.__homeRecorder.stopped = true;
        return { ...window.__homeRecorder, origin: performance.timeOrigin };
      });
      const starts = await Promise.all((await program.pids()).map(processStart));
      const started = Math.min(...starts);
      const frames = await program.evaluate(shelfFrames);
      const fromStart = Math.round(r.origin + r.drawn - started);
      console.log(
        `\nhome restart, the program (WebKitGTK under Xvfb), ${coresLabel()}, provider silent (ms)`,
      );
      console.log(
        `  process start to hero and first shelf drawn (goal ≤ 1000): ${r.early ? "≤" : ""}${fromStart}` +
          ` (navigation at ${Math.round(r.origin - started)})`,
      );
      console.log(
        `  longest page-thread task after that, copies loading (goal ≤ 50): ${Math.round(r.longest)} at ${Math.round(r.longestAt)}; tasks over ${LONG_MS} since the recorder: [${r.long.join(", ")}]`,
      );
      console.log(
        `  frames moving along the shelves (goal none > 16): ${summary(frames.frames)}; ${frames.visited} cards focused`,
      );
      if (r.early)
        console.log(
          "  (the recorder goes in once the application root is there; the hero was drawn by then, so its time is a bound)",
        );
    });
  } finally {
    provider.setFaults(null);
    await rm(dirs.root, { recursive: true, force: true });
  }
}
