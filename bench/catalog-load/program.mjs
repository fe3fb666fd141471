// Catalogue loading in the real program (WebKitGTK under Xvfb) against the loopback provider:
// a first load from the provider until the saved copies are written, then a restart on the
// saved copies while the provider answers nothing. Times are read in the page, from its own
// time origin (the navigation start), by one recorder that switches the catalogue views.
import { readFile, rm } from "node:fs/promises";
import { startProvider } from "../../tools/provider/index.js";
import {
  filesUnder,
  isolatedRun,
  withProgram,
  writeGuidedState,
} from "../../tests/e2e/lib/programRuns.mjs";
import { until } from "../../tests/e2e/lib/until.mjs";
import { clientCores, coresLabel } from "../lib/cores.mjs";
import { programBuilt } from "../lib/programBench.mjs";
import { peakMB } from "../lib/peakMemory.mjs";
import { webkitChildren } from "../lib/webkitProcesses.mjs";
import { warmProvider } from "../lib/warmProvider.mjs";

const KINDS = ["live", "movies", "series"];
// The menu buttons of the live, film and series views.
const KIND_VIEW = { live: 2, movies: 4, series: 5 };
const ID = "5c1f2e3d-7a8b-4c9d-8e0f-1a2b3c4d5e6f";
const TIMEOUT_MS = 600_000;
const SWEEP_MS = 150;

/**
 * Runs in the page. Every SWEEP_MS it shows each kind's view not yet full and reads its count
 * (React renders a click at once); a chain of timeouts takes the longest gap as the longest task.
 */
function installRecorder(expected, views, sweepMs) {
  const installedAt = performance.now();
  const at = {};
  const early = {};
  let longest = 0;
  let last = installedAt;
  let beating = true;
  const beat = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (beating) setTimeout(beat, 0);
  };
  setTimeout(beat, 0);
  let finished;
  const done = new Promise((ok) => (finished = ok));
  const sweep = async (first) => {
    for (const kind of Object.keys(expected)) {
      if (at[kind] !== undefined) continue;
      document.querySelectorAll('[data-tv-region="menu"] nav button')[views[kind]]?.click();
      await new Promise((ok) => setTimeout(ok, 0));
      const text = document.querySelector(`[data-catalogue="${kind}"] p`)?.textContent ?? "";
      if (/^\d+$/.test(text) && Number(text) >= expected[kind]) {
        at[kind] = performance.now();
        early[kind] = first;
      }
    }
    if (Object.keys(expected).every((k) => at[k] !== undefined)) finished();
    else setTimeout(() => sweep(false), sweepMs);
  };
  sweep(true);
  window.__zibLoadBench = {
    done,
    finish() {
      beating = false;
      return { installedAt, at, early, longest };
    },
  };
}

/** One start of the program until every kind is in state (and, if asked, its copy saved). */
async function measure(env, config, label, sizes, waitForCopies) {
  return withProgram({ env, timeoutMs: TIMEOUT_MS, cores: clientCores() }, async (program) => {
    await program.evaluate(installRecorder, sizes, KIND_VIEW, SWEEP_MS);
    await program.evaluate(() => window.__zibLoadBench.done);
    if (waitForCopies)
      for (const kind of KINDS)
        await until(
          async () => {
            const file = (await filesUnder(config)).find((f) =>
              f.endsWith(`catalog-${ID}-${kind}.json`),
            );
            return file && JSON.parse(await readFile(file, "utf8")).catalog?.data;
          },
          `the saved copy of ${kind}`,
          TIMEOUT_MS,
        );
    const { installedAt, at, early, longest } = await program.evaluate(() =>
      window.__zibLoadBench.finish(),
    );
    const processes = await webkitChildren(await program.pids());
    const ms = (kind) => (early[kind] ? `≤${Math.round(at[kind])}` : Math.round(at[kind]));
    return {
      row: {
        label,
        live: ms("live"),
        movies: ms("movies"),
        series: ms("series"),
        all: Math.round(Math.max(at.live, at.movies, at.series)),
        longestTask: Math.round(longest),
        webProcessPeakMB: await peakMB(processes.web),
        networkProcessPeakMB: await peakMB(processes.network),
      },
      installedAt: Math.round(installedAt),
    };
  });
}

async function benchSize(sizes) {
  // The first-run guide done and one Xtream subscription, as the program saves them.
  const provider = await startProvider({
    ...sizes,
    seed: 7,
    expDate: 2_000_000_000,
  });
  const { username, password, url: baseUrl } = provider;
  await warmProvider(provider, username, password);
  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, {
      profiles: [{ id: ID, name: "Loopback", baseUrl, username, password, createdAt: 1 }],
      activeProfileId: ID,
      source: "xtream",
    });
    const first = await measure(env, dirs.config, "first load (program)", sizes, true);
    provider.setFaults({ stall: true });
    const restart = await measure(env, dirs.config, "restart (program)", sizes, false);
    console.log(
      `\nThe program (WebKitGTK under Xvfb), ${sizes.live} live / ${sizes.movies} films / ` +
        `${sizes.series} series, ${coresLabel()} (ms from the page's time origin, its navigation start, ` +
        "until the kind is in state)",
    );
    console.table([first.row, restart.row]);
    console.log(
      `The recorder starts with the application root (at ${first.installedAt} and ` +
        `${restart.installedAt} ms); a kind already in state by then shows that time, marked ≤.\n` +
        `It reads each view every ${SWEEP_MS} ms by switching to it, which costs the page a ` +
        "little. The longest task is the longest gap in a chain of timeouts from then on " +
        "(WebKit has no long-task API). Peaks are VmHWM of the WebKit processes.",
    );
  } finally {
    provider.setFaults(null);
    await provider.close();
    await rm(dirs.root, { recursive: true, force: true });
  }
}

/** The program's half of the benchmark, at each of the given sizes; skipped if not built. */
export async function benchProgram(sizeList) {
  if (!(await programBuilt())) return;
  for (const sizes of sizeList) await benchSize(sizes);
}
