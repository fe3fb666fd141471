// The real program with the loopback provider: the live view lists the channels with their
// programmes through the program's own HTTP bridge, typed digits focus a channel and OK
// starts it, and a recording chosen in the replay dialog starts. One program start.
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { assertFocusInTopLayer } from "./lib/focusCheck.mjs";
import { tap } from "./lib/pageRemote.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";

const TIMEOUT = 120000;
const PROFILE = "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6";

let provider;

before(async () => {
  provider = await startProvider({ live: 40, movies: 5, series: 2 });
});
after(async () => {
  await provider?.close();
});

/** The player's address, read from the central state through the React tree. */
function playerUrl() {
  const HOOKED = new Set([0, 11, 14, 15]);
  const root = document.getElementById("root");
  const key = Object.keys(root).find((k) => k.startsWith("__reactContainer$"));
  const stack = [root[key].stateNode.current];
  while (stack.length) {
    const fiber = stack.pop();
    if (!fiber) continue;
    let hook = HOOKED.has(fiber.tag) ? fiber.memoizedState : null;
    for (let n = 0; hook && n < 100; n++, hook = hook.next) {
      const value = hook.memoizedState;
      if (value && typeof value === "object" && "sessionId" in value && "embeddedUrl" in value)
        return value.url ?? null;
    }
    stack.push(fiber.sibling, fiber.child);
  }
  return null;
}

/** Opens a view as a remote does and focuses the list's first row. */
function openView(name) {
  const item = document.querySelector(`[data-tv-region="menu"] nav button[aria-label="${name}"]`);
  item?.click();
  return !!item;
}
/**
 * OK on a menu item hands the focus to the view's categories; a row is focused after that. A
 * press during start-up may go unheard, or start-up may leave the view for Home: OK again.
 */
function inCategories(name) {
  if (document.activeElement?.closest('[data-tv-region="categories"]')) return true;
  document.querySelector(`[data-tv-region="menu"] nav button[aria-label="${name}"]`)?.click();
  return false;
}
function focusFirstRow() {
  const row = document.querySelector('[data-live-list] [data-catalog-index="0"]');
  row?.focus();
  return document.activeElement === row && row !== null;
}

test("live list, digits and a recording in the real program", { timeout: 300000 }, async () => {
  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, {
      ...loopbackSubscription(provider, PROFILE),
      groupQualities: false,
    });
    await withProgram({ env, timeoutMs: TIMEOUT }, async (program) => {
      await program.waitFor(openView, "Live");
      await program.waitFor(inCategories, "Live");
      await program.waitFor(focusFirstRow);
      const lines = await program.waitFor(() => {
        const texts = [...document.querySelectorAll("[data-live-list] [data-row-programme]")]
          .map((e) => e.textContent.trim())
          .filter(Boolean);
        return texts.length >= 3 ? texts : null;
      });
      assert.ok(lines.length >= 3);
      assert.ok(
        provider.requests.some((r) => r.url.includes("action=get_short_epg")),
        "the guides came through the program's HTTP bridge",
      );

      // 1, 2 focuses channel 12; OK starts it.
      await program.evaluate(tap, "1");
      await program.evaluate(tap, "2");
      const focused = await program.waitFor(() => {
        const row = document.activeElement?.closest("[data-catalog-index]");
        return row && row.getAttribute("data-catalog-index") !== "0" ? row.textContent : null;
      });
      assert.match(focused, /^12/);
      const channel = provider.catalogue.liveStream(11);
      await program.evaluate(tap, "Enter");
      const live = await until(
        async () => {
          const url = await program.evaluate(playerUrl);
          return url?.includes(`/${channel.stream_id}.`) ? url : null;
        },
        "channel 12 started",
        TIMEOUT,
      );
      assert.match(live, /\/live\//);

      // The replay view: OK on a channel opens its days; OK on the selected recording plays it.
      // Back leaves the player for the list again.
      await program.waitFor(() => {
        const open = document.querySelector("dialog[open]");
        if (!open) return true;
        const target = open.contains(document.activeElement) ? document.activeElement : open;
        target.dispatchEvent(
          new KeyboardEvent("keydown", {
            key: "Escape",
            bubbles: true,
            cancelable: true,
          }),
        );
        return false;
      });
      await assertFocusInTopLayer(program, "after Escape");
      await program.waitFor(openView, "Replay");
      await program.waitFor(inCategories, "Replay");
      await program.waitFor(focusFirstRow);
      await new Promise((r) => setTimeout(r, 1100)); // one start per second
      await program.evaluate(tap, "Enter");
      await program.waitFor(
        () => document.querySelector('dialog[open] [aria-selected="true"]') !== null,
      );
      await program.evaluate(() => {
        document.querySelector("[data-replay-list]").focus();
        return true;
      });
      await program.evaluate(tap, "Enter");
      const replay = await until(
        async () => {
          const url = await program.evaluate(playerUrl);
          return url?.includes("/timeshift/") ? url : null;
        },
        "the recording started",
        TIMEOUT,
      );
      assert.match(replay, /\/timeshift\/[^/]+\/[^/]+\/\d+\/\d{4}-\d{2}-\d{2}:\d{2}-\d{2}\//);
    });
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
});
