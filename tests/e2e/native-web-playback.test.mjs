// The real program plays a live channel in its own web engine: started on the last channel,
// as HLS, and as MPEG-TS when the account allows only "ts". The provider sends no
// cross-origin headers, so only the native fetch bridge can read its segments.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm, writeFile } from "node:fs/promises";
import {
  allowOnlyFormats,
  isolatedRun,
  withProgram,
  writeLastChannelState,
} from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

const TIMEOUT = 120000;

let provider;

before(async () => {
  const media = createMedia({ dir: await mediaFixtures() });
  provider = await startProvider({ media, live: 10, movies: 5, series: 2 });
});
after(async () => {
  await provider?.close();
});

const channelId = (i) => provider.catalogue.liveStream(i).stream_id;

const allowOnly = (formats) => allowOnlyFormats(provider, formats);

/** Seconds the engine's element has played, once past `seconds`. */
const playedPast = (program, seconds) =>
  until(
    async () => {
      const t = await program.evaluate(() => {
        const v = document.querySelector("video[data-player-video]");
        return v && !v.paused ? v.currentTime : 0;
      });
      return t > seconds ? t : undefined;
    },
    `the element's time past ${seconds} s`,
    TIMEOUT,
  );

async function playLastChannel(index, check) {
  const { dirs, env } = await isolatedRun();
  try {
    await writeLastChannelState(dirs.config, provider, channelId(index));
    await withProgram({ env, timeoutMs: TIMEOUT }, check);
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}

const asked = (pattern) => provider.requests.filter((r) => pattern.test(r.url)).length;

test("the last channel plays as HLS through the fetch bridge", { timeout: 300000 }, async () => {
  await allowOnly(["m3u8", "ts"]);
  const id = channelId(2);
  await playLastChannel(2, async (program) => {
    const from = await playedPast(program, 0.5);
    await playedPast(program, from + 2);
    assert.ok(asked(new RegExp(`/live/[^/]+/[^/]+/${id}\\.m3u8`)) > 0, "no playlist asked");
    assert.ok(asked(new RegExp(`^/media/live-${id}/vod/\\d+\\.ts`)) > 0, "no segment asked");
    if (process.env.ZIB_SHOT) await writeFile(process.env.ZIB_SHOT, await program.screenshot());
  });
});

test('with only "ts" allowed the last channel plays as MPEG-TS', { timeout: 300000 }, async () => {
  await allowOnly(["ts"]);
  const id = channelId(3);
  try {
    await playLastChannel(3, async (program) => {
      const from = await playedPast(program, 0.5);
      await playedPast(program, from + 2);
      assert.equal(asked(new RegExp(`/live/[^/]+/[^/]+/${id}\\.m3u8`)), 0);
      assert.ok(asked(new RegExp(`/live/[^/]+/[^/]+/${id}\\.ts`)) > 0);
    });
  } finally {
    provider.setAnswer("account", undefined);
  }
});
