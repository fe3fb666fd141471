// The real program with the loopback provider: Right on a channel of the live view opens its
// guide, another day loads the catch-up listing through the program's HTTP bridge, and OK on a
// past programme starts its catch-up. One program start.
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { findPlayerUrl } from "./lib/playerUrl.mjs";
import { tap } from "./lib/pageRemote.mjs";
import { startProvider } from "../../tools/provider/index.js";

const TIMEOUT = 120000;
const PROFILE = "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6";

let provider;
let channelIndex;

before(async () => {
  provider = await startProvider({ live: 20, movies: 5, series: 2 });
  for (let i = 0; i < 20 && channelIndex === undefined; i++)
    if (Number(provider.catalogue.liveStream(i).tv_archive_duration) >= 2) channelIndex = i;
});
after(async () => {
  await provider?.close();
});

/** Presses the menu's Live item until the live list is there (a press during start-up may go unheard). */
function openLive() {
  if (document.querySelector("[data-live-list]")) return true;
  document.querySelector('[data-tv-region="menu"] nav button[aria-label="Live"]')?.click();
  return false;
}
/**
 * Opening the view hands the focus to its categories; a row focused before that loses it. A view
 * that start-up left for Home, or a press it did not hear, is opened again.
 */
function inCategories() {
  if (document.activeElement?.closest('[data-tv-region="categories"]')) return true;
  document.querySelector('[data-tv-region="menu"] nav button[aria-label="Live"]')?.click();
  return false;
}
/** Focuses a row of the live list, opening the live view again if start-up left it for Home. */
function focusRow(index) {
  if (!document.querySelector("[data-live-list]"))
    document.querySelector('[data-tv-region="menu"] nav button[aria-label="Live"]')?.click();
  const row = document.querySelector(`[data-live-list] [data-catalog-index="${index}"]`);
  row?.focus();
  return document.activeElement === row && row !== null;
}

test(
  "the guide in the real program: open, another day, a catch-up",
  { timeout: 300000 },
  async () => {
    const { dirs, env } = await isolatedRun();
    try {
      await writeGuidedState(dirs.config, {
        ...loopbackSubscription(provider, PROFILE),
        groupQualities: false,
      });
      await withProgram({ env, timeoutMs: TIMEOUT }, async (program) => {
        await program.waitFor(openLive);
        await program.waitFor(inCategories);
        try {
          await program.waitFor(focusRow, 0);
        } catch (error) {
          await writeFile(join(tmpdir(), "zib-guide-native-list.png"), await program.screenshot());
          throw error;
        }
        // Down to the channel with catch-up: the virtual list renders only the rows on screen.
        for (let i = 0; i < channelIndex; i++) {
          await program.evaluate(tap, "ArrowDown");
          await new Promise((r) => setTimeout(r, 100));
        }
        await program.waitFor(
          (index) =>
            document.activeElement
              ?.closest("[data-catalog-index]")
              ?.getAttribute("data-catalog-index") === String(index),
          channelIndex,
        );
        await program.evaluate(tap, "ArrowRight");
        await program.waitFor(() =>
          document.activeElement?.closest("[data-epg-guide]") ? true : null,
        );

        await program.evaluate(() => {
          document.querySelector("[data-epg-day]").focus();
          return true;
        });
        await program.evaluate(tap, "ArrowLeft");
        const replayable = await program.waitFor(
          () => document.querySelectorAll("[data-epg-guide] [data-epg-replay]").length || null,
        );
        assert.ok(replayable > 0);
        assert.ok(
          provider.requests.some((r) => r.url.includes("action=get_simple_data_table")),
          "the listing came through the program's HTTP bridge",
        );

        await program.evaluate(() => {
          document.querySelector("[data-epg-guide] [data-epg-replay]").focus();
          return true;
        });
        await program.evaluate(tap, "Enter");
        const replay = await until(
          async () => {
            const url = await program.evaluate(findPlayerUrl);
            return url?.includes("/timeshift/") ? url : null;
          },
          "the catch-up started",
          TIMEOUT,
        );
        const id = provider.catalogue.liveStream(channelIndex).stream_id;
        assert.match(replay, new RegExp(`/timeshift/[^/]+/[^/]+/\\d+/[0-9:-]+/${id}\\.`));
      });
    } finally {
      await rm(dirs.root, { recursive: true, force: true });
    }
  },
);
