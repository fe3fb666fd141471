// An imported M3U list's channels in the real program's own web engine, through the fetch
// bridge: a list loaded from an address on this machine plays its channels here; the same
// list read from a file names no network, and its channels on this machine are refused
// before any request reaches them.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm, writeFile } from "node:fs/promises";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

const TIMEOUT = 120000;

let provider;

before(async () => {
  const media = createMedia({ dir: await mediaFixtures() });
  provider = await startProvider({ media, live: 4, movies: 1, series: 1 });
});
after(async () => {
  await provider?.close();
});

const id = () => provider.catalogue.liveStream(1).stream_id;
const entry = () => `${provider.url}/live/${provider.username}/${provider.password}/${id()}.m3u8`;

/** The list as the program saved it after an import; `origin` where it came from an address. */
function listState(origin) {
  const categories = [{ category_id: "m3u:Infos", category_name: "Infos", parent_id: 0 }];
  const streams = [
    {
      stream_id: 1,
      num: 1,
      name: "Une",
      stream_type: "live",
      category_id: "m3u:Infos",
      direct_source: entry(),
    },
  ];
  return {
    startScreen: "lastChannel",
    playbackPreference: "integrated",
    source: "m3u",
    playlist: origin ? { streams, categories, origin } : { streams, categories },
    history: [1],
  };
}

async function run(state, body) {
  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, state);
    await withProgram({ env, timeoutMs: TIMEOUT }, body);
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}

const entryAsked = () => provider.requests.filter((r) => r.url.includes(`/${id()}.m3u8`)).length;

test("a list from an address here plays its channels here", { timeout: 300000 }, async () => {
  await run(listState(`${provider.url}/`), async (program) => {
    await until(
      async () =>
        (await program.evaluate(
          () => document.querySelector("video[data-player-video]")?.currentTime ?? 0,
        )) > 1 || undefined,
      "the channel playing",
      TIMEOUT,
    );
    assert.ok(entryAsked() > 0);
    if (process.env.ZIB_SHOT) await writeFile(process.env.ZIB_SHOT, await program.screenshot());
  });
});

test(
  "a list read from a file reaches no channel on this machine",
  { timeout: 300000 },
  async () => {
    const before = entryAsked();
    await run(listState(null), async (program) => {
      await until(
        () => program.evaluate(() => !!document.querySelector("[data-player-retry]")) || undefined,
        "the player's error",
        TIMEOUT,
      );
      assert.equal(
        await program.evaluate(
          () => document.querySelector("video[data-player-video]")?.currentTime ?? 0,
        ),
        0,
      );
      if (process.env.ZIB_SHOT)
        await writeFile(`${process.env.ZIB_SHOT}.file.png`, await program.screenshot());
    });
    assert.equal(entryAsked(), before, "the refused channel was never asked");
  },
);
