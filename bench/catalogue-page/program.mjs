// The catalogue page in the real program (WebKitGTK under Xvfb) against the same loopback
// provider: steps between film categories, a held Down, "all" films in version tiles, a sort
// change, the live view's "all" and Down held in its list, each against its goal. WebKit has
// no long-task API and the driver no key presses that wait for a frame, so keys are dispatched
// in the page and the longest task is the longest gap in a chain of timeouts.
import { access, constants, rm } from "node:fs/promises";
import { programPath } from "../../tests/e2e/lib/program.mjs";
import { loopbackSubscription } from "../../tests/e2e/lib/loopbackSubscription.mjs";
import { isolatedRun, withProgram, writeGuidedState } from "../../tests/e2e/lib/programRuns.mjs";
import { clientCores, coresLabel } from "../lib/cores.mjs";

const PROFILE = "9d2e4f6a-1b3c-4d5e-8f7a-0b1c2d3e4f5a";
const TIMEOUT_MS = 600_000;
export const MENU = { live: 2, movies: 4 };

// In the page: a heartbeat of timeouts, keys on the focused element, and the time from a
// mark until the first frame after a condition holds.
function installProbes() {
  const probe = (window.__probe = { gaps: [] });
  let last = performance.now();
  const beat = () => {
    const now = performance.now();
    probe.gaps.push({ at: now, ms: now - last });
    if (probe.gaps.length > 20_000) probe.gaps.splice(0, 10_000);
    last = now;
    setTimeout(beat, 0);
  };
  setTimeout(beat, 0);
  probe.longest = (since) =>
    probe.gaps.filter((g) => g.at >= since).reduce((m, g) => Math.max(m, g.ms), 0);
  probe.key = (type, key, repeat = false) =>
    (document.activeElement ?? document.body).dispatchEvent(
      new KeyboardEvent(type, {
        key,
        code: key,
        repeat,
        bubbles: true,
        cancelable: true,
      }),
    );
  probe.press = (key) => {
    probe.key("keydown", key);
    probe.key("keyup", key);
  };
  probe.until = (check, since) =>
    new Promise((resolve) => {
      const tick = () => {
        if (check()) {
          // The frame that showed the change began here: the page's own work ends before it.
          probe.inPage = performance.now() - since;
          requestAnimationFrame(() => resolve(performance.now() - since));
        } else requestAnimationFrame(tick);
      };
      tick();
    });
  probe.title = () => document.querySelector("[data-catalogue-title]")?.textContent ?? "";
  probe.first = () => {
    const tile = document.querySelector('[data-catalog-index="0"]');
    return tile?.getAttribute("aria-label") ?? tile?.textContent ?? "";
  };
  probe.wait = (ms) => new Promise((r) => setTimeout(r, ms));
}

/**
 * The view with every item counted, loaded and its first row or tile on screen. On a loaded
 * machine a list can miss the request's time limit while the other kinds load beside it:
 * asked again from the panel's Reload, as a viewer would, and counted in `window.__reloads`.
 */
export function viewShown([kind, index, count]) {
  if (!document.querySelector(`[data-catalogue="${kind}"]`))
    document.querySelectorAll('[data-tv-region="menu"] nav button')[index]?.click();
  const items = document
    .querySelector("[data-catalogue-items]")
    ?.getAttribute("data-catalogue-items");
  const failed = document.querySelector("[data-catalogue-content] [role=alert]") && items === "0";
  const reload = document.querySelector("[data-catalogue] [data-reload]");
  if (failed && reload && !reload.disabled) {
    window.__reloads = (window.__reloads ?? 0) + 1;
    reload.click();
  }
  const content = kind === "live" ? "[data-live-list]" : "[data-poster-grid]";
  return (
    (count === undefined || Number(items) === count) &&
    !document.querySelector("[data-catalogue] [role=progressbar]") &&
    document.querySelector(`${content} [data-catalog-index]`) !== null
  );
}

async function categorySteps(count) {
  const p = window.__probe;
  const ids = [...document.querySelectorAll("[data-category-panel] [data-category]")]
    .map((e) => e.getAttribute("data-category"))
    .filter((id) => id && !["new", "favorites", "history"].includes(id));
  document.querySelector(`[data-category="${CSS.escape(ids[0])}"]`).focus();
  await p.wait(500);
  const steps = [];
  const tasks = [];
  for (let i = 1; i < Math.min(ids.length, count); i++) {
    const before = p.title();
    const since = performance.now();
    p.press("ArrowDown");
    // The new category's own tiles, not only its title (its rows may still be in the making).
    steps.push(await p.until(() => p.title() !== before && p.first() !== "", since));
    await p.wait(120);
    tasks.push(p.longest(since));
  }
  // A panel that mounts only the entries near the view says how many it has.
  const categories = Number(
    document.querySelector("[data-category-panel]").getAttribute("data-categories") ?? ids.length,
  );
  return { categories, steps, tasks, ids };
}

async function heldDown(first, count) {
  const p = window.__probe;
  document.querySelector(`[data-category="${CSS.escape(first)}"]`).focus();
  await p.wait(500);
  for (let i = 0; i < count; i++) {
    p.key("keydown", "ArrowDown", i > 0);
    await p.wait(40);
  }
  p.key("keyup", "ArrowDown");
  const since = performance.now();
  const target = () => document.activeElement?.getAttribute("data-category");
  const ms = await p.until(
    () =>
      document.querySelector(
        `[data-category="${CSS.escape(target() ?? "")}"][data-tv-selected]`,
      ) !== null && p.title() === document.activeElement?.textContent?.replace("›", "").trim(),
    since,
  );
  await p.wait(200);
  return { ms, longest: p.longest(since) };
}

async function allFilms() {
  const p = window.__probe;
  const since = performance.now();
  document.querySelector('[data-category=""]').click();
  const ms = await p.until(
    () => p.title() === "All" && document.querySelector('[data-catalog-index="0"]') !== null,
    since,
  );
  await p.wait(200);
  return {
    ms,
    longest: p.longest(since),
    tiles: document.querySelector(".tv-content-count")?.textContent ?? "",
  };
}

async function sortChanges(count) {
  const p = window.__probe;
  document.querySelector("[data-sort-filter]").focus();
  await p.wait(300);
  // A dispatched Enter is not trusted and activates no button: OK as a click on the entry.
  document.activeElement.click();
  const opened = performance.now();
  while (document.activeElement?.getAttribute("data-filter-line") !== "order") {
    if (performance.now() - opened > 30_000) throw new Error("no sort dialog");
    await p.wait(50);
  }
  await p.wait(300);
  const sorts = [];
  const inPage = [];
  const tasks = [];
  for (let i = 0; i < count; i++) {
    const before = p.first();
    const since = performance.now();
    p.press("ArrowRight");
    sorts.push(await p.until(() => p.first() !== before, since));
    inPage.push(p.inPage);
    await p.wait(300);
    tasks.push(p.longest(since));
  }
  p.press("Escape");
  return { sorts, inPage, tasks };
}

/** The live view opened from the menu on "all": the time to its first rows. */
async function liveOpened(index) {
  const p = window.__probe;
  const since = performance.now();
  document.querySelectorAll('[data-tv-region="menu"] nav button')[index].click();
  const ms = await p.until(
    () =>
      p.title() === "All" &&
      document.querySelector('[data-live-list] [data-catalog-index="0"]') !== null,
    since,
  );
  await p.wait(200);
  return { ms, longest: p.longest(since) };
}

async function liveAll() {
  const p = window.__probe;
  const category = [...document.querySelectorAll("[data-category-panel] [data-category]")].find(
    (e) => !["", "new", "favorites", "history"].includes(e.getAttribute("data-category")),
  );
  category.focus();
  await p.wait(800);
  const since = performance.now();
  document.querySelector('[data-category=""]').focus();
  const ms = await p.until(
    () =>
      p.title() === "All" &&
      document.querySelector('[data-live-list] [data-catalog-index="0"]') !== null,
    since,
  );
  return { ms, longest: p.longest(since) };
}

/** Down held in the live list, 30 presses a second: the frames meanwhile (60 Hz is 16.7 ms). */
async function liveHeldDown(presses) {
  const p = window.__probe;
  document.querySelector('[data-live-list] [data-catalog-index="0"]').focus();
  await p.wait(800);
  const frames = [];
  let running = true;
  let last = performance.now();
  const tick = (now) => {
    frames.push(now - last);
    last = now;
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  for (let i = 0; i < presses; i++) {
    p.key("keydown", "ArrowDown", i > 0);
    await p.wait(33);
  }
  p.key("keyup", "ArrowDown");
  running = false;
  // The first interval runs from the call, not from a frame.
  frames.shift();
  return {
    frames: frames.length,
    missed: frames.filter((ms) => ms > 17.5).length,
    longest: frames.reduce((m, ms) => Math.max(m, ms), 0),
    row: Number(document.activeElement?.getAttribute("data-catalog-index") ?? -1),
  };
}

/** The program's half, on the caller's provider; skipped when the program is not built. */
export async function benchProgram(provider, sizes, summary) {
  if (
    !(await access(programPath, constants.X_OK).then(
      () => true,
      () => false,
    ))
  ) {
    console.log(`\nThe program is not built (no ${programPath}): its half is skipped.`);
    return;
  }
  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, loopbackSubscription(provider, PROFILE));
    await withProgram({ env, timeoutMs: TIMEOUT_MS, cores: clientCores() }, async (program) => {
      await program.evaluate(installProbes);
      const start = Date.now();
      await program.waitFor(viewShown, ["movies", MENU.movies, sizes.movies]);
      console.log(
        `\nThe program (WebKitGTK under Xvfb), ${coresLabel()}: films on screen after ${((Date.now() - start) / 1000).toFixed(1)} s`,
      );
      const { categories, steps, tasks, ids } = await program.evaluate(categorySteps, 25);
      console.log(`program: film categories in the panel: ${categories}`);
      console.log(
        `program: category step, press to the new content's first frame (goal ≤ 50 ms): ${summary(steps)}`,
      );
      console.log(`program: category step, longest gap between timeouts: ${summary(tasks)}`);
      const held = Math.min(300, categories - 1);
      const release = await program.evaluate(heldDown, ids[0], held);
      console.log(
        `program: held Down through ${held} categories: right content ${release.ms.toFixed(1)} ms after the release (longest gap ${release.longest.toFixed(1)} ms)`,
      );
      const all = await program.evaluate(allFilms);
      console.log(
        `program: "all" films in ${all.tiles} version tiles (goal ≤ 100 ms): ${all.ms.toFixed(1)} ms (longest gap ${all.longest.toFixed(1)} ms)`,
      );
      const sort = await program.evaluate(sortChanges, 4);
      console.log(
        `program: sort change to the new first tile (goal ≤ 100 ms): ${summary(sort.sorts)}`,
      );
      console.log(
        `program: sort change, new first tile in the page (the frame showing it starts): ${summary(sort.inPage)}`,
      );
      console.log(`program: sort change, longest gap: ${summary(sort.tasks)}`);
      await program.waitFor(() => !document.querySelector("dialog[open]"));
      const opened = await program.evaluate(liveOpened, MENU.live);
      console.log(
        `program: live view opened on "all" of ${sizes.live} channels: first rows in ${opened.ms.toFixed(1)} ms (longest gap ${opened.longest.toFixed(1)} ms)`,
      );
      await program.waitFor(viewShown, ["live", MENU.live]);
      const live = await program.evaluate(liveAll);
      console.log(
        `program: live "all" of ${sizes.live} channels (goal ≤ 100 ms, no gap > 50 ms): rows in ${live.ms.toFixed(1)} ms (longest gap ${live.longest.toFixed(1)} ms)`,
      );
      const down = await program.evaluate(liveHeldDown, 150);
      console.log(
        `program: live list, Down held 150 presses (goal: no missed frame): ${down.missed} of ${down.frames} frames over 17.5 ms, longest ${down.longest.toFixed(1)} ms, at row ${down.row}`,
      );
    });
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}
