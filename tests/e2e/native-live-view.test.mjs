// The player's live view in the real program: a channel started from the live list zaps with
// ArrowUp, and a pause of more than 30 s on a channel with catch-up resumes time-shifted (the
// provider is asked for the timeshift address and the delay shows). One program start.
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
    paused: v ? v.paused : null,
    error: !!document.querySelector("[data-player-retry]"),
    label: document.querySelector("[data-live-label]")?.textContent ?? "",
  };
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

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
        const reach = (what, test) =>
          until(
            async () => {
              const s = await program.evaluate(screen);
              return test(s) ? s : undefined;
            },
            what,
            TIMEOUT,
          );
        const playing = (id) =>
          reach(
            `channel ${id} playing`,
            (s) => s.id === id && s.time > 0.5 && !s.paused && !s.error,
          );

        await program.waitFor(focusFirstRow, "Live");
        await pause(1100); // one start per second
        await program.waitFor(enterOnFirstRow, "Live");
        await program.waitFor(() => document.querySelector('[data-player-screen="live"]') !== null);
        const moving = (s) => s.id !== null && s.time > 0.5 && !s.paused && !s.error;
        const first = await reach("a channel playing", moving);

        await pause(1100);
        await program.evaluate(tap, "ArrowUp");
        await reach("the next channel playing", (s) => moving(s) && s.id !== first.id);
        await shot(program, "zapped");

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
