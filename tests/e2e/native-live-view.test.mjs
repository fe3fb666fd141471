// The player's live view in the real program: a channel started from the live list zaps with
// ArrowUp and, back in the list as its preview, plays on across a change of category; a pause
// of more than 30 s on a channel with catch-up resumes time-shifted (the provider is asked for
// the timeshift address and the delay shows). One program start.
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
const PROFILE = "3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f";
const CHANNELS = 20;

let provider;

before(async () => {
  const media = createMedia({ dir: await mediaFixtures() });
  provider = await startProvider({ media, live: CHANNELS, movies: 2, series: 1 });
});
after(async () => {
  await provider?.close();
});

const stream = (i) => provider.catalogue.liveStream(i);
const idOf = (i) => Number(stream(i).stream_id);

function screen() {
  const v = document.querySelector("video[data-player-video]");
  const m = /\/(live|timeshift)\/.*\/(\d+)\.[a-z0-9]+$/.exec(v?.getAttribute("data-url") ?? "");
  return {
    kind: m ? m[1] : null,
    id: m ? Number(m[2]) : null,
    time: v ? v.currentTime : null,
    // A picture to show: a jump of the position alone (to the live edge) is no playback.
    ready: v ? v.readyState : null,
    paused: v ? v.paused : null,
    // The element marked by `markPicture`, and the times it has been emptied for a new start.
    marked: v?.dataset.marked === "",
    emptied: Number(v?.dataset.emptied ?? 0),
    error: !!document.querySelector("[data-player-retry]"),
    label: document.querySelector("[data-live-label]")?.textContent ?? "",
    status: document.querySelector("[data-player-status]")?.textContent ?? "",
    notice: document.querySelector("[data-player-notice]")?.textContent ?? "",
  };
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

/** Marks the picture's element and counts its new starts from here on. */
function markPicture() {
  const v = document.querySelector("video[data-player-video]");
  v.dataset.marked = "";
  v.dataset.emptied = "0";
  v.addEventListener("emptied", () => (v.dataset.emptied = String(Number(v.dataset.emptied) + 1)));
  return true;
}

async function shot(program, name) {
  if (process.env.ZIB_SHOT)
    await writeFile(`${process.env.ZIB_SHOT}-${name}.png`, await program.screenshot());
}

test(
  "zapping and a long pause that turns into catch-up, in the real program",
  { timeout: 400000 },
  async () => {
    const archived = [...Array(CHANNELS).keys()].find(
      (i) => i > 1 && Number(stream(i).tv_archive) > 0,
    );
    assert.ok(archived !== undefined, "the provider has a channel with catch-up");
    const { dirs, env } = await isolatedRun();
    try {
      await writeGuidedState(dirs.config, {
        ...loopbackSubscription(provider, PROFILE),
        groupQualities: false,
      });
      await withProgram({ env, timeoutMs: TIMEOUT }, async (program) => {
        // A time-out says what the screen showed last.
        const reach = async (what, test) => {
          let last;
          try {
            return await until(
              async () => {
                last = await program.evaluate(screen);
                return test(last) ? last : undefined;
              },
              what,
              TIMEOUT,
            );
          } catch (error) {
            throw new Error(`${error.message}; last seen ${JSON.stringify(last)}`);
          }
        };
        const moving = (s) =>
          s.id !== null && s.time > 0.5 && s.ready >= 3 && !s.paused && !s.error;
        const playing = (id) => reach(`channel ${id} playing`, (s) => s.id === id && moving(s));

        await program.waitFor(focusFirstRow, "Live");
        await pause(1100); // one start per second
        await program.waitFor(enterOnFirstRow, "Live");
        await program.waitFor(() => document.querySelector('[data-player-screen="live"]') !== null);
        const first = await reach("a channel playing", moving);

        await pause(1100);
        await program.evaluate(tap, "ArrowUp");
        const zapped = await reach(
          "the next channel playing",
          (s) => moving(s) && s.id !== first.id,
        );
        await shot(program, "zapped");

        // Back makes it the list's preview; another category's rows leave it playing.
        await program.evaluate(tap, "Escape");
        await program.waitFor(
          () => document.querySelector("#live-preview-slot video[data-player-video]") !== null,
        );
        const before = await reach("the preview playing", (s) => s.id === zapped.id && moving(s));
        await program.evaluate(markPicture);
        // A category with channels, the playing one not among them.
        const indexes = [...Array(CHANNELS).keys()];
        const own = String(stream(indexes.find((i) => idOf(i) === zapped.id)).category_id);
        const other = indexes.map((i) => String(stream(i).category_id)).find((id) => id !== own);
        // Focus alone picks a category.
        await program.waitFor((id) => {
          document.querySelector(`[data-category-panel] [data-category="${id}"]`)?.focus();
          return document.querySelector(`[data-category="${id}"][aria-pressed="true"]`) !== null;
        }, other);
        await program.waitFor(
          () =>
            document.querySelector("[data-live-list] [data-catalog-index]") !== null &&
            document.querySelector("[data-live-list] [data-playing]") === null,
        );
        // The same picture plays on from where it was: a new start would empty the element, or
        // replace it, and begin again.
        await reach(
          "the preview playing on",
          (s) =>
            s.id === zapped.id &&
            s.marked &&
            s.emptied === 0 &&
            moving(s) &&
            s.time > before.time + 1,
        );
        assert.ok(await program.evaluate(() => !!document.querySelector("[data-live-preview]")));
        // OK on the preview brings it back to full screen.
        await program.evaluate(() => {
          document.querySelector("[data-live-preview]").click();
          return true;
        });
        await program.waitFor(() => document.querySelector('[data-player-screen="live"]') !== null);

        // The channel with catch-up, by its number.
        await pause(1100);
        for (const digit of String(archived + 1)) await program.evaluate(tap, digit);
        await playing(idOf(archived));

        const asked = provider.timeshifts.length;
        await program.evaluate(tap, "MediaPlayPause");
        await reach("the picture paused", (s) => s.paused);
        await pause(31_000);
        await program.evaluate(tap, "MediaPlayPause");
        await until(
          async () =>
            provider.timeshifts.slice(asked).some((t) => t.id === idOf(archived))
              ? true
              : undefined,
          "the provider asked for the timeshift",
          TIMEOUT,
        );
        const shifted = await reach(
          "time-shifted with its delay",
          (s) => s.kind === "timeshift" && /^Delayed/.test(s.label),
        );
        assert.equal(shifted.id, idOf(archived));
        await shot(program, "delayed");
      });
    } finally {
      await rm(dirs.root, { recursive: true, force: true });
    }
  },
);
