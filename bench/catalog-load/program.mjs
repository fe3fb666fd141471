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
// A view that shows no count by then never will: the page changed, not the speed.
const FIND_MS = 60_000;

/**
 * Runs in the page. Every SWEEP_MS it shows each kind's view not yet full and reads its count
 * (React renders a click at once); a chain of timeouts records every gap, the longest being the
 * longest task. A kind whose view shows no count within `findMs` fails the run.
 */
function installRecorder(expected, views, sweepMs, findMs) {
  const installedAt = performance.now();
  const at = {};
  const early = {};
  const seen = {};
  const gaps = [];
  let last = installedAt;
  let beating = true;
  const beat = () => {
    const now = performance.now();
    gaps.push(now - last);
    last = now;
    if (beating) setTimeout(beat, 0);
  };
  setTimeout(beat, 0);
  let finished;
  let failed;
  const done = new Promise((ok, fail) => {
    finished = ok;
    failed = fail;
  });
  const sweep = async (first) => {
    for (const kind of Object.keys(expected)) {
      if (at[kind] !== undefined) continue;
      document.querySelectorAll('[data-tv-region="menu"] nav button')[views[kind]]?.click();
      await new Promise((ok) => setTimeout(ok, 0));
      const count = document
        .querySelector(`[data-catalogue="${kind}"] [data-catalogue-items]`)
        ?.getAttribute("data-catalogue-items");
      if (count !== null && count !== undefined) seen[kind] = true;
      if (Number(count) >= expected[kind]) {
        at[kind] = performance.now();
        early[kind] = first;
      }
    }
    const missing = Object.keys(expected).filter((k) => !seen[k]);
    if (Object.keys(expected).every((k) => at[k] !== undefined)) finished();
    else if (missing.length && performance.now() - installedAt > findMs)
      failed(new Error(`no [data-catalogue-items] count in the view of ${missing.join(", ")}`));
    else setTimeout(() => sweep(false), sweepMs);
  };
  sweep(true);
  window.__zibLoadBench = {
    done,
    finish() {
      beating = false;
      const sorted = gaps.slice().sort((a, b) => a - b);
      const p99 = sorted.length
        ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.99))]
        : 0;
      return { installedAt, at, early, longest: sorted.at(-1) ?? 0, p99 };
    },
  };
}

/** One start of the program until every kind is in state (and, if asked, its copy saved). */
async function measure(env, config, label, sizes, waitForCopies) {
  return withProgram({ env, timeoutMs: TIMEOUT_MS, cores: clientCores() }, async (program) => {
    await program.evaluate(installRecorder, sizes, KIND_VIEW, SWEEP_MS, FIND_MS);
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
    const { installedAt, at, early, longest, p99 } = await program.evaluate(() =>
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
        gapP99: Math.round(p99),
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
    console.log(goalsLine(first.row, restart.row));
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

// The goals hold for the full size, on two cores.
const GOALS = { firstLoad: 8000, restart: 3000, restartMoonshot: 2000, task: 50, webMB: 1500 };

function goalsLine(first, restart) {
  const against = (value, goal) => `${value} (goal ${goal}: ${value <= goal ? "met" : "missed"})`;
  const task = Math.max(first.longestTask, restart.longestTask);
  const web = Math.max(first.webProcessPeakMB, restart.webProcessPeakMB);
  return (
    `Against the goals: first load ${against(first.all, GOALS.firstLoad)} ms, restart ` +
    `${against(restart.all, GOALS.restart)} ms (moonshot ${GOALS.restartMoonshot}), longest ` +
    `task ${against(task, GOALS.task)} ms (gap p99 ${first.gapP99} / ${restart.gapP99} ms), ` +
    `web process peak ${against(web, GOALS.webMB)} MB`
  );
}

/** The program's half of the benchmark, at each of the given sizes; skipped if not built. */
export async function benchProgram(sizeList) {
  if (!(await programBuilt())) return;
  for (const sizes of sizeList) await benchSize(sizes);
}
