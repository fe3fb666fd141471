// The player screen in the real program: a replay started from the replay list plays in the
// film view with its time line moving, ArrowRight seeks and Back twice closes it; a channel
// started from the live list shows the frame and Back minimises it into the live preview.
// One program start.
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm, writeFile } from "node:fs/promises";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { enterOnFirstRow, focusFirstRow, tap } from "./lib/pageRemote.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

const TIMEOUT = 120000;
const PROFILE = "7a1c2e3d-4b5f-4c6d-8e9f-0a1b2c3d4e5f";

let provider;

before(async () => {
  const media = createMedia({ dir: await mediaFixtures() });
  provider = await startProvider({ media, live: 6, movies: 2, series: 1 });
});
after(async () => {
  await provider?.close();
});

function openView(name) {
  const item = document.querySelector(`[data-tv-region="menu"] nav button[aria-label="${name}"]`);
  item?.click();
  return !!item;
}
function screen() {
  const v = document.querySelector("video[data-player-video]");
  return {
    view:
      document.querySelector("[data-player-screen]")?.getAttribute("data-player-screen") ?? null,
    clock: document.querySelector("[data-player-clock]")?.textContent ?? null,
    time: v ? v.currentTime : null,
    paused: v ? v.paused : null,
    inPreview: !!document.querySelector("#live-preview-slot video[data-player-video]"),
    readyState: v ? v.readyState : null,
    buffered: v && v.buffered.length ? v.buffered.end(v.buffered.length - 1) : null,
    status: document.querySelector("[data-player-status]")?.textContent ?? null,
  };
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

/** Null once the element plays; the status text when the start failed and Retry is offered. */
async function startFailureOrNull(program) {
  const seen = await until(
    async () =>
      program.evaluate(() => {
        const v = document.querySelector("video[data-player-video]");
        if (v && v.currentTime > 0.2 && !v.paused) return { playing: true };
        const retry = document.querySelector("[data-player-retry]");
        const status = document.querySelector("[data-player-status]")?.textContent ?? "";
        return retry && status.includes("MEDIA_TIMEOUT") ? { status } : null;
      }),
    "the first start",
    TIMEOUT,
  );
  return seen.playing ? null : seen.status;
}

async function shot(program, name) {
  if (process.env.ZIB_SHOT)
    await writeFile(`${process.env.ZIB_SHOT}-${name}.png`, await program.screenshot());
}

test(
  "a replay in the film view, and a live channel minimised, in the real program",
  { timeout: 300000 },
  async () => {
    const { dirs, env } = await isolatedRun();
    try {
      await writeGuidedState(dirs.config, {
        ...loopbackSubscription(provider, PROFILE),
        groupQualities: false,
      });
      await withProgram({ env, timeoutMs: TIMEOUT }, async (program) => {
        // A time-out says what the element last showed: playing, paused or never loaded.
        const playingPast = async (seconds) => {
          let last;
          try {
            return await until(
              async () => {
                last = await program.evaluate(screen);
                return last.time > seconds && !last.paused ? last : undefined;
              },
              `the element's time past ${seconds} s`,
              TIMEOUT,
            );
          } catch (error) {
            throw new Error(`${error.message}; last seen ${JSON.stringify(last)}`);
          }
        };

        // A recording from the replay list plays in the film view with its time line.
        await program.waitFor(openView, "Replay");
        await program.waitFor(enterOnFirstRow, "Replay");
        await program.waitFor(
          () => document.querySelector('dialog[open] [aria-selected="true"]') !== null,
        );
        await program.evaluate(() => {
          document.querySelector("[data-replay-list]").focus();
          return true;
        });
        await program.evaluate(tap, "Enter");
        await program.waitFor(() => document.querySelector('[data-player-screen="film"]') !== null);
        // The first stream of a run in this web view now and then keeps its data at the
        // metadata and never plays; the player then offers Retry, as a person would take it.
        const startLimit = await startFailureOrNull(program);
        if (startLimit) {
          console.error(`the first start failed (${startLimit}); Retry`);
          await program.evaluate(() => {
            document.querySelector("[data-player-retry]").click();
            return true;
          });
        }
        const early = await playingPast(0.5);
        const later = await playingPast(early.time + 1.5);
        assert.notEqual(later.clock, null);
        assert.notEqual(later.clock, early.clock);
        assert.match(later.clock, /^0:0\d \/ 1:00:00|^\d+:\d\d \/ /);
        await shot(program, "film");

        // ArrowRight seeks 10 s on, once the key is let go.
        const before = (await program.evaluate(screen)).time;
        await program.evaluate(tap, "ArrowRight");
        await until(
          async () => ((await program.evaluate(screen)).time > before + 8 ? true : undefined),
          "the seek applied",
          TIMEOUT,
        );

        // Back twice closes the player.
        await program.evaluate(tap, "Escape");
        await program.waitFor(() => document.querySelector("[data-back-hint]") !== null);
        await pause(300);
        await program.evaluate(tap, "Escape");
        await program.waitFor(() => document.querySelector("video[data-player-video]") === null);

        // A channel from the live list shows the frame; Back minimises it into the preview.
        await program.waitFor(openView, "Live");
        await program.waitFor(focusFirstRow, "Live");
        await pause(1100); // one start per second
        await program.waitFor(enterOnFirstRow, "Live");
        await program.waitFor(() => document.querySelector('[data-player-screen="live"]') !== null);
        await playingPast(0.5);
        await shot(program, "live");
        await program.evaluate(tap, "Escape");
        await program.waitFor(
          () => document.querySelector("#live-preview-slot video[data-player-video]") !== null,
        );
        const minimised = await playingPast((await program.evaluate(screen)).time + 1);
        assert.equal(minimised.inPreview, true);
        await shot(program, "preview");
      });
    } finally {
      await rm(dirs.root, { recursive: true, force: true });
    }
  },
);
