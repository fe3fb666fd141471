#!/usr/bin/env node
// Key to first visible change in the real program (WebKitGTK under Xvfb) pinned to two cores
// (BENCH_CORES), against the loopback provider at full size: the side menu during the first
// minute after start and later, a film page, an actor page, a channel opened from the list, a
// zap and the channel overlay.
// Goal: 100 ms each. Figures only, never a pass or fail.
//   node bench/key-reaction/run.mjs [channels] [films] [series]
import { rm } from "node:fs/promises";
import { loopbackSubscription } from "../../tests/e2e/lib/loopbackSubscription.mjs";
import { isolatedRun, withProgram, writeGuidedState } from "../../tests/e2e/lib/programRuns.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";
import { clientCores, coresLabel } from "../lib/cores.mjs";
import { programBuilt } from "../lib/programBench.mjs";
import { warmProvider } from "../lib/warmProvider.mjs";

const live = Number(process.argv[2] ?? 60_000);
const movies = Number(process.argv[3] ?? 150_000);
const series = Number(process.argv[4] ?? 30_000);
const GOAL_MS = 100;
const PROFILE = "7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
const TIMEOUT_MS = 900_000;
// The side menu's items in order: search, home, live, replay, movies.
const MENU = { live: 2, movies: 4 };

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  const max = sorted.at(-1) ?? 0;
  const verdict = max <= GOAL_MS ? "within" : "over";
  return `n ${sorted.length}, p50 ${at(0.5).toFixed(0)} ms, max ${max.toFixed(0)} ms (${verdict} the ${GOAL_MS} ms goal)`;
}

// In the page: keys on the focused element and the time from a mark to the first frame at
// which a condition holds (read at the frame: its own time stamp can precede the key).
function installProbes() {
  const probe = (window.__probe = {});
  probe.key = (key) => {
    const target = document.activeElement ?? document.body;
    for (const type of ["keydown", "keyup"])
      target.dispatchEvent(
        new KeyboardEvent(type, { key, code: key, bubbles: true, cancelable: true }),
      );
  };
  probe.until = (since, check, limit = 60_000) =>
    new Promise((resolve, reject) => {
      const tick = () => {
        const now = performance.now();
        if (check()) resolve(now - since);
        else if (now - since > limit) reject(new Error(`no change after ${limit} ms`));
        else requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
  probe.wait = (ms) => new Promise((r) => setTimeout(r, ms));
  probe.menuShown = () => document.querySelector('.tv-workspace[data-panel="menu"]') !== null;
}

/** Left into the menu and Right back out, every few seconds for `forMs`. */
async function menuRounds(forMs) {
  const p = window.__probe;
  const times = [];
  const started = performance.now();
  while (performance.now() - started < forMs) {
    if (!p.menuShown()) {
      const since = performance.now();
      p.key("ArrowLeft");
      // A Left inside the content may first move within it: a second one reaches the menu.
      const ms = await p.until(since, p.menuShown, 3000).catch(() => null);
      if (ms !== null) times.push(ms);
    }
    await p.wait(800);
    p.key("ArrowRight");
    await p.wait(2500);
  }
  return times;
}

export function viewShown([kind, index]) {
  if (!document.querySelector(`[data-catalogue="${kind}"]`))
    document.querySelectorAll('[data-tv-region="menu"] nav button')[index]?.click();
  const content = kind === "live" ? "[data-live-list]" : "[data-poster-grid]";
  return (
    !document.querySelector("[data-catalogue] [role=progressbar]") &&
    document.querySelector(`${content} [data-catalog-index]`) !== null
  );
}

/** OK on posters of the grid: the page's frame with the focus on its first control. */
async function filmPages(count) {
  const p = window.__probe;
  const times = [];
  const actors = [];
  // In an open dialog: a page that is only mounted shows nothing yet.
  const shown = (selector) => document.querySelector(selector)?.closest("dialog")?.open === true;
  for (let i = 0; i < count; i++) {
    const poster = document.querySelector(`[data-poster-grid] [data-catalog-index="${i * 7}"]`);
    if (!poster) break;
    poster.focus();
    await p.wait(600);
    const since = performance.now();
    // A dispatched Enter is not trusted and presses no button: OK as a click.
    poster.click();
    times.push(
      await p.until(
        since,
        () => shown("[data-detail-top]") && document.activeElement?.matches("[data-media-primary]"),
      ),
    );
    await p.wait(1500);
    const member = document.querySelector("[data-cast-member]");
    if (member) {
      member.focus();
      await p.wait(400);
      const from = performance.now();
      member.click();
      actors.push(await p.until(from, () => shown("[data-actor-page]")));
      await p.wait(1500);
      p.key("Escape");
      await p.until(performance.now(), () => !document.querySelector("[data-actor-page]"));
      await p.wait(500);
    }
    p.key("Escape");
    await p.until(performance.now(), () => !document.querySelector("[data-detail-top]"));
    await p.wait(800);
  }
  return { times, actors };
}

/** OK on a row of the live list: the player's banner with the channel's name. */
async function channelOpened(index) {
  const p = window.__probe;
  const row = document.querySelector(`[data-live-list] [data-catalog-index="${index}"]`);
  row.focus();
  await p.wait(600);
  const since = performance.now();
  // The longest task in the second after OK: a 0 ms timer chain sees each one.
  let last = since;
  let longest = 0;
  const chain = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (now - since < 1000) setTimeout(chain, 0);
  };
  setTimeout(chain, 0);
  row.click();
  const ms = await p.until(
    since,
    () => document.querySelector("[data-banner-channel]")?.textContent,
  );
  await p.wait(1100);
  return { ms, longest: Math.round(longest) };
}

/** In the live player: a zap to the new channel's name in the banner, and the channel list. */
async function zapsAndOverlay(count) {
  const p = window.__probe;
  const name = () => document.querySelector("[data-banner-channel]")?.textContent ?? "";
  const zaps = [];
  const missed = [];
  const overlays = [];
  for (let i = 0; i < count; i++) {
    // Starts are throttled to one a second: a zap sooner would be dropped.
    await p.wait(1800);
    const before = name();
    const since = performance.now();
    p.key(i % 2 ? "ArrowDown" : "ArrowUp");
    const ms = await p
      .until(since, () => name() !== "" && name() !== before, 5000)
      .catch(() => null);
    if (ms === null) {
      const screen = document.querySelector("[data-player-screen]");
      missed.push(
        `${document.activeElement?.tagName}.${document.activeElement?.className} ` +
          `screen ${screen?.getAttribute("data-player-screen")} banner "${name()}"`,
      );
    } else zaps.push(ms);
  }
  for (let i = 0; i < count; i++) {
    await p.wait(1200);
    const since = performance.now();
    p.key("ArrowRight");
    const ms = await p
      .until(
        since,
        () => document.querySelector("[data-channel-overlay] [aria-selected=true]") !== null,
        5000,
      )
      .catch(() => null);
    if (ms === null) continue;
    overlays.push(ms);
    await p.wait(800);
    p.key("ArrowLeft");
    await p.until(performance.now(), () => !document.querySelector("[data-channel-overlay]"));
  }
  return { zaps, missed, overlays };
}

if (await programBuilt()) {
  const media = createMedia({ dir: await mediaFixtures() });
  const provider = await startProvider({ media, live, movies, series, trailers: false });
  await warmProvider(provider, provider.username, provider.password);
  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, {
      ...loopbackSubscription(provider, PROFILE),
      groupQualities: false,
    });
    await withProgram({ env, timeoutMs: TIMEOUT_MS, cores: clientCores() }, async (program) => {
      await program.evaluate(installProbes);
      console.log(
        `key to first change, the program ${coresLabel()}: ${live} channels, ${movies} films, ${series} series`,
      );
      const early = await program.evaluate(menuRounds, 60_000);
      console.log(`side menu in the first minute: ${summary(early)}`);
      await program.waitFor(viewShown, ["movies", MENU.movies]);
      const late = await program.evaluate(menuRounds, 20_000);
      console.log(`side menu later: ${summary(late)}`);
      await program.waitFor(viewShown, ["movies", MENU.movies]);
      const pages = await program.evaluate(filmPages, 8);
      console.log(`film page: ${summary(pages.times)}`);
      console.log(`actor page: ${pages.actors.length ? summary(pages.actors) : "no cast shown"}`);
      await program.waitFor(viewShown, ["live", MENU.live]);
      const channel = await program.evaluate(channelOpened, 3);
      console.log(`channel from the list, to its name in the banner: ${summary([channel.ms])}`);
      console.log(`  longest task in the second after it: ${channel.longest} ms (goal 50 ms)`);
      const player = await program.evaluate(zapsAndOverlay, 8);
      console.log(`zap, to the new channel in the banner: ${summary(player.zaps)}`);
      if (player.missed.length) console.log(`zaps without a change: ${player.missed.join("; ")}`);
      console.log(`channel overlay: ${summary(player.overlays)}`);
    });
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
    await provider.close();
  }
}
