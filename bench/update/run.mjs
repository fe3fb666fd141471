#!/usr/bin/env node
// A 200 MB update package from the loopback household service over HTTPS, installed by the
// test program (WebKitGTK under Xvfb): download throughput, the longest page task while the
// progress events arrive (one per 256 KiB), the time of the signature check, and the peak
// memory of the program and its web process. The package is signed with another key, so the
// check refuses it and the program stays to report. Prints figures; asserts nothing.
//   node bench/update/run.mjs [MB]
// On two cores unless BENCH_CORES says otherwise (see bench/lib/cores.mjs).
import { access, mkdtemp, open, rm, writeFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startSyncService } from "../../tools/sync/index.js";
import { TEST_SYNC_PORT, signPackage, testBuildFiles } from "../../tools/sync/testBuild.js";
import { testBuildDir, testProgramPath } from "../../tests/e2e/lib/program.mjs";
import { isolatedRun, withProgram, writeGuidedState } from "../../tests/e2e/lib/programRuns.mjs";
import { clientCores, coresLabel } from "../lib/cores.mjs";
import { peakMB } from "../lib/peakMemory.mjs";
import { webkitChildren } from "../lib/webkitProcesses.mjs";

const MB = Number(process.argv[2] ?? 200);
const FILE = "zibtv-bench.run";

/** Runs in the page: a chain of timeouts takes the longest gap as the longest task; the
 * progress bar's value tells when the download is whole and when the run ended. */
function installRecorder() {
  let longest = 0;
  let longestDownloading = 0;
  let over16 = 0;
  let last = performance.now();
  let beating = true;
  const beat = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    if (marks.whole === undefined) {
      longestDownloading = Math.max(longestDownloading, now - last);
      if (now - last > 16) over16++;
    }
    last = now;
    if (beating) setTimeout(beat, 0);
  };
  const marks = { updates: 0 };
  let finished;
  const done = new Promise((ok) => (finished = ok));
  new MutationObserver(() => {
    const bar = document.querySelector("[data-update-progress] [role=progressbar]");
    if (bar) {
      marks.updates++;
      if (bar.getAttribute("aria-valuenow") === "100" && marks.whole === undefined)
        marks.whole = performance.now();
    } else if (marks.start !== undefined && document.querySelector("[data-update-error]")) {
      marks.end = performance.now();
      marks.error = document.querySelector("[data-update-error]").getAttribute("data-update-error");
      beating = false;
      finished();
    }
  }).observe(document.body, {
    subtree: true,
    childList: true,
    attributes: true,
  });
  window.__zibUpdateBench = {
    done,
    /** The longest gap of the chain on an idle page: what the machine alone costs. */
    idle(ms) {
      let worst = 0;
      let before = performance.now();
      const end = before + ms;
      return new Promise((ok) => {
        const tick = () => {
          const now = performance.now();
          worst = Math.max(worst, now - before);
          before = now;
          if (now < end) setTimeout(tick, 0);
          else ok(worst);
        };
        setTimeout(tick, 0);
      });
    },
    start() {
      marks.start = performance.now();
      last = marks.start;
      setTimeout(beat, 0);
      document.querySelector("[data-update-install]").click();
    },
    result: () => ({ ...marks, longest, longestDownloading, over16 }),
  };
}

async function main() {
  try {
    await access(testProgramPath);
  } catch {
    console.log(`The test program is not built (no ${testProgramPath}): nothing to measure.`);
    return;
  }
  const work = await mkdtemp(join(tmpdir(), "zib-bench-update-"));
  const files = testBuildFiles(testBuildDir);
  const pkg = join(work, FILE);
  const handle = await open(pkg, "w");
  const chunk = Buffer.alloc(1024 * 1024, 0x23);
  await handle.write("#!/bin/sh\nexit 0\n");
  for (let i = 0; i < MB; i++) await handle.write(chunk);
  await handle.close();
  // Another key: the whole package is downloaded, read back and checked, then refused.
  const other = join(work, "other");
  execFileSync("minisign", ["-G", "-f", "-W", "-p", `${other}.pub`, "-s", `${other}.sec`], {
    stdio: "ignore",
  });
  const signature = signPackage({ ...files, secretKey: `${other}.sec` }, pkg, "99.0.0");
  await writeFile(
    join(work, "latest.json"),
    JSON.stringify({
      version: "99.0.0",
      desktop: { "linux-x64": { file: FILE, signature } },
    }),
  );
  const service = await startSyncService({
    port: TEST_SYNC_PORT,
    updates: work,
    tls: files,
  });
  const { dirs, env } = await isolatedRun();
  await writeGuidedState(dirs.config, {});
  try {
    await withProgram(
      {
        env,
        program: testProgramPath,
        cores: clientCores(),
        timeoutMs: 300_000,
      },
      async (program) => {
        await program.waitFor(() => document.querySelector("[data-update-install]") !== null);
        await program.evaluate(installRecorder);
        const idle = await program.evaluate(() => window.__zibUpdateBench.idle(3000));
        await program.evaluate(() => window.__zibUpdateBench.start());
        await program.evaluate(() => window.__zibUpdateBench.done);
        const r = await program.evaluate(() => window.__zibUpdateBench.result());
        const pids = await program.pids();
        const children = await webkitChildren(pids);
        const seconds = (r.whole - r.start) / 1000;
        console.log(`Update package of ${MB} MB over HTTPS, ${coresLabel()}:`);
        console.log(
          `  download            ${seconds.toFixed(2)} s, ${(MB / seconds).toFixed(1)} MB/s (goal: at least 50)`,
        );
        console.log(
          `  signature check     ${((r.end - r.whole) / 1000).toFixed(2)} s (answer "${r.error}")`,
        );
        console.log(
          `  longest page task   ${r.longestDownloading.toFixed(1)} ms while downloading, ` +
            `${r.longest.toFixed(1)} ms up to the answer (goal: none over 16); ` +
            `${r.over16} tasks over 16 ms while downloading, ${r.updates} bar updates`,
        );
        console.log(
          `  idle page, 3 s      longest gap ${idle.toFixed(1)} ms (the machine's own share)`,
        );
        console.log(
          `  peak memory         program ${await peakMB(pids)} MB, web process ${await peakMB(children.web)} MB`,
        );
      },
    );
  } finally {
    await service.close();
    await rm(work, { recursive: true, force: true });
    await rm(dirs.root, { recursive: true, force: true });
  }
}

await main();
