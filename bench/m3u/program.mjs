// Importing a list from a file in the real program (WebKitGTK under Xvfb): the time from the
// file's choice until the count message, and what keeps the page and the program's main
// thread busy from then until the list is saved. Goal at 600,000 entries: the count within
// 4 s, and no page or main-thread task over 100 ms until 10 s after the count, by which time
// the list is on disk (listOnDiskS: when the saved files first held at least the list's size).
//
// The page reads the list from a loopback address into a File first (not timed), then picks
// it as the file input would. Three recorders run meanwhile: a chain of timeouts in the page
// (its longest gap is the longest page task; WebKit has no long-task API), a cheap command
// answered on the program's main thread, sent again as soon as it is answered (its longest
// round trip bounds the longest main-thread task, page tasks included), and the CPU time of
// the program's main thread and of the web process, read from /proc every 250 ms.
import { access, constants, readFile, readdir, readlink, rm, stat } from "node:fs/promises";
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { basename } from "node:path";
import { createCatalogue, m3uPieces } from "../../tools/provider/index.js";
import { programPath } from "../../tests/e2e/lib/program.mjs";
import {
  filesUnder,
  isolatedRun,
  withProgram,
  writeGuidedState,
} from "../../tests/e2e/lib/programRuns.mjs";
import { clientCores, coresLabel } from "../lib/cores.mjs";

const AFTER_COUNT_MS = 10_000;
const TIMEOUT_MS = 600_000;
const SAMPLE_MS = 250;
const TICK_MS = 1000 / 100; // clock ticks of /proc/<pid>/stat on Linux

function serveList(text) {
  const server = createServer((req, res) => {
    res.writeHead(200, {
      "content-type": "audio/x-mpegurl",
      "access-control-allow-origin": "*",
    });
    res.end(text);
  });
  return new Promise((ok) =>
    server.listen(0, "127.0.0.1", () =>
      ok({ server, url: `http://127.0.0.1:${server.address().port}/list.m3u` }),
    ),
  );
}

/** Runs in the page: the list into a File, kept for the timed choice. */
async function fetchFile(url) {
  const blob = await (await fetch(url)).blob();
  window.__zibListFile = new File([blob], "big.m3u", { type: "audio/x-mpegurl" });
  return blob.size;
}

/** Runs in the page: picks the file, records until AFTER_COUNT_MS after the count message. */
function importAndRecord(afterCountMs) {
  const invoke = window.__ZIB_INTERNALS__.invoke;
  const gaps = [];
  const probes = [];
  let beating = true;
  let last = performance.now();
  const beat = () => {
    const now = performance.now();
    if (now - last > 50) gaps.push([last, now - last]);
    last = now;
    if (beating) setTimeout(beat, 0);
  };
  const probe = () => {
    const sent = performance.now();
    invoke("desktop_update_kind", {}).then(
      () => {
        probes.push([sent, performance.now() - sent]);
        if (beating) setTimeout(probe, 20);
      },
      () => {},
    );
  };
  const input = document.querySelector("[data-m3u-file]");
  const files = new DataTransfer();
  files.items.add(window.__zibListFile);
  const chosen = performance.now();
  setTimeout(beat, 0);
  probe();
  input.files = files.files;
  input.dispatchEvent(new Event("change", { bubbles: true }));
  return new Promise((done) => {
    const watch = () => {
      const text = document.querySelector("[data-m3u-message]")?.textContent ?? "";
      if (!/big\.m3u/.test(text)) return void setTimeout(watch, 20);
      const counted = performance.now();
      setTimeout(() => {
        beating = false;
        const worst = (list, from, to) =>
          Math.round(Math.max(0, ...list.filter(([t]) => t >= from && t < to).map(([, d]) => d)));
        done({
          message: text,
          chosenAt: chosen,
          countMs: Math.round(counted - chosen),
          pageBeforeCount: worst(gaps, chosen, counted),
          pageAfterCount: worst(gaps, counted, counted + afterCountMs),
          commandBeforeCount: worst(probes, chosen, counted),
          commandAfterCount: worst(probes, counted, counted + afterCountMs),
          longGapsBeforeCount: gaps
            .filter(([t, d]) => t < counted && d > 100)
            .map(([t, d]) => [Math.round(t - chosen), Math.round(d)]),
          longGapsAfterCount: gaps
            .filter(([t, d]) => t >= counted && d > 100)
            .map(([t, d]) => [Math.round(t - counted), Math.round(d)]),
          longProbesAfterCount: probes
            .filter(([t, d]) => t >= counted && d > 100)
            .map(([t, d]) => [Math.round(t - counted), Math.round(d)]),
          origin: performance.timeOrigin,
          counted,
        });
      }, afterCountMs);
    };
    watch();
  });
}

async function webProcesses(parents) {
  const found = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = await readFile(`/proc/${entry}/status`, "utf8");
      if (!parents.includes(Number(/PPid:\s+(\d+)/.exec(status)?.[1]))) continue;
      if (basename(await readlink(`/proc/${entry}/exe`)) === "WebKitWebProcess")
        found.push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

/** CPU milliseconds of one thread (or a whole process: `task` = its pid, `thread` = false). */
async function cpuMs(pid, thread) {
  const path = thread ? `/proc/${pid}/task/${pid}/stat` : `/proc/${pid}/stat`;
  const stat = await readFile(path, "utf8").catch(() => "");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) * TICK_MS;
}

/** Bytes of every file under the folder. */
async function bytesUnder(dir) {
  let total = 0;
  for (const file of await filesUnder(dir).catch(() => []))
    total += await stat(file).then(
      (s) => s.size,
      () => 0,
    );
  return total;
}

/**
 * Samples CPU use every SAMPLE_MS until stopped: [wall ms, main-thread ms, web-process ms,
 * bytes of the saved files].
 */
function sampler(main, web, configDir) {
  const samples = [];
  let running = true;
  const loop = (async () => {
    while (running) {
      samples.push([
        Date.now(),
        await cpuMs(main, true),
        web ? await cpuMs(web, false) : 0,
        await bytesUnder(configDir),
      ]);
      await new Promise((ok) => setTimeout(ok, SAMPLE_MS));
    }
  })();
  return {
    async stop() {
      running = false;
      await loop;
      return samples;
    },
  };
}

/** Seconds in which a thread ran at least 90 % of the time, from `from` (wall ms) on. */
function busySeconds(samples, column, from) {
  let busy = 0;
  let lastBusyAt = from;
  for (let i = 1; i < samples.length; i++) {
    const [t, ...cpu] = samples[i];
    const [t0, ...cpu0] = samples[i - 1];
    if (t0 < from) continue;
    if ((cpu[column] - cpu0[column]) / (t - t0) >= 0.9) {
      busy += t - t0;
      lastBusyAt = t;
    }
  }
  return { busyS: (busy / 1000).toFixed(1), lastBusyS: ((lastBusyAt - from) / 1000).toFixed(1) };
}

async function benchSize(size) {
  const catalogue = createCatalogue({ seed: 11, live: size, movies: 0, series: 0 });
  const text = Array.from(m3uPieces(catalogue, "http://127.0.0.1:9", "user", "pass")).join("");
  const { server, url } = await serveList(text);
  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, {});
    return await withProgram(
      { env, timeoutMs: TIMEOUT_MS, cores: clientCores() },
      async (program) => {
        await program.evaluate(async () => {
          const labels = ["Réglages", "Einstellungen", "Settings", "Impostazioni"];
          [...document.querySelectorAll('[data-tv-region="menu"] nav button')]
            .find((b) => labels.includes(b.getAttribute("aria-label")))
            .click();
          for (
            let i = 0;
            i < 100 && !document.querySelector('[data-settings-category="advanced"]');
            i++
          )
            await new Promise((ok) => setTimeout(ok, 50));
          document.querySelector('[data-settings-category="advanced"]').click();
        });
        await program.waitFor(() => document.querySelector("[data-m3u-file]") !== null);
        const bytes = await program.evaluate(fetchFile, url);
        const [main] = await program.pids();
        const [web] = await webProcesses([main]);
        const cpu = sampler(main, web, dirs.config);
        // BENCH_PERF=<file>: perf records the main thread's stacks meanwhile, for `perf report`.
        const perf = process.env.BENCH_PERF
          ? spawn(
              "perf",
              ["record", "-q", "-g", "-F", "250", "-t", String(main), "-o", process.env.BENCH_PERF],
              {
                stdio: "ignore",
              },
            )
          : undefined;
        const result = await program.evaluate(importAndRecord, AFTER_COUNT_MS);
        const samples = await cpu.stop();
        if (perf) {
          perf.kill("SIGINT");
          await new Promise((ok) => perf.once("exit", ok));
        }
        const countedAt = result.origin + result.counted;
        const mainBusy = busySeconds(samples, 0, countedAt);
        const webBusy = busySeconds(samples, 1, countedAt);
        const onDisk = samples.find(([t, , , saved]) => t >= countedAt && saved >= bytes);
        return {
          row: {
            entries: size,
            MB: (bytes / 1e6).toFixed(0),
            countMs: result.countMs,
            pageTaskBeforeCount: result.pageBeforeCount,
            pageTaskAfterCount: result.pageAfterCount,
            commandBeforeCount: result.commandBeforeCount,
            commandAfterCount: result.commandAfterCount,
            mainThreadBusyS: mainBusy.busyS,
            mainThreadLastBusyS: mainBusy.lastBusyS,
            webProcessBusyS: webBusy.busyS,
            listOnDiskS: onDisk ? ((onDisk[0] - countedAt) / 1000).toFixed(1) : "no",
          },
          detail: {
            countMs: result.countMs,
            longGapsBeforeCount: result.longGapsBeforeCount,
            longGapsAfterCount: result.longGapsAfterCount,
            longProbesAfterCount: result.longProbesAfterCount,
          },
        };
      },
    );
  } finally {
    await new Promise((ok) => server.close(ok));
    await rm(dirs.root, { recursive: true, force: true });
  }
}

/** The program's half of the benchmark at the given sizes; skipped if it is not built. */
export async function benchProgramImport(sizes) {
  const built = await access(programPath, constants.X_OK).then(
    () => true,
    () => false,
  );
  if (!built) {
    console.log(`\nThe program is not built (no ${programPath}): the file import is skipped.`);
    return;
  }
  const rows = [];
  for (const size of sizes) {
    const { row, detail } = await benchSize(size);
    rows.push(row);
    if (process.env.BENCH_DETAIL) console.log(size, JSON.stringify(detail));
  }
  console.log(
    `\nA file import in the program (WebKitGTK under Xvfb), ${coresLabel()}: ms from the file's ` +
      `choice to the count message; the longest page task and command round trip before the ` +
      `count and in the ${AFTER_COUNT_MS / 1000} s after it; seconds the main thread and the ` +
      "web process ran flat out after the count, and when the main thread last did; seconds " +
      "after the count until the saved files held the list. Goal: no task over 100 ms.",
  );
  console.table(rows);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const sizes = process.argv
    .slice(2)
    .map(Number)
    .filter((n) => n > 0);
  await benchProgramImport(sizes.length ? sizes : [600_000]);
}
