// The home snapshot in the real program: a first run against the loopback provider writes
// "home-<id>.json" in the config folder without the password or the user name; after a
// restart with the provider stalled and the catalogue copies gone, the hero and the history
// shelf come from that snapshot alone.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  isolatedRun,
  withProgram,
  writeGuidedState,
} from "./lib/programRuns.mjs";
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { until } from "./lib/until.mjs";
import { createCatalogue, startProvider } from "../../tools/provider/index.js";

const ID = "3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f";
const SEED = 42;
const SIZES = { live: 20, movies: 150, series: 20 };
const APP = "app.zibtv.player";
let provider;
let dirs;
let env;
let film;

const snapshotFile = () => join(dirs.config, APP, `home-${ID}.json`);

before(async () => {
  const c = createCatalogue({ seed: SEED, ...SIZES, trailers: false });
  film = Array.from({ length: c.sizes.movies }, (_, i) => c.movie(i)).find(
    (m) => typeof m.stream_id === "number",
  );
  provider = await startProvider({
    seed: SEED,
    ...SIZES,
    trailers: false,
    username: "homeuser",
    password: "home-secret",
    expDate: 2_000_000_000,
  });
  ({ dirs, env } = await isolatedRun());
  await writeGuidedState(dirs.config, {
    ...loopbackSubscription(provider, ID),
    view: "home",
    // A film watched a while ago, with its position: the history's card and the hero.
    resumePositions: {
      [`${ID}:movie:${film.stream_id}`]: {
        time: 900,
        duration: 5400,
        at: Date.now() - 3_600_000,
      },
    },
    movieHistory: [film.stream_id],
  });
});

after(async () => {
  await provider?.close();
  if (dirs) await rm(dirs.root, { recursive: true, force: true });
});

const heroShown = (program) =>
  program.evaluate(
    (key) =>
      !!document
        .querySelector(`[data-home-hero="${key}"] [data-hero-title]`)
        ?.textContent?.trim() &&
      !!document.querySelector(
        `[data-home-row="history"] [data-card-key="${key}"]`,
      ),
    `movie:${film.stream_id}`,
  );

test("a first run writes the snapshot; a restart draws from it before any answer", async () => {
  await withProgram({ env, timeoutMs: 120_000 }, async (program) => {
    await until(
      () => heroShown(program),
      "the hero and the history shelf",
      60_000,
    );
    await until(
      () =>
        readFile(snapshotFile(), "utf8").then(
          (t) => t.includes(`movie:${film.stream_id}`),
          () => false,
        ),
      "the home snapshot written",
      60_000,
    );
  });
  const text = await readFile(snapshotFile(), "utf8");
  assert.doesNotMatch(text, /home-secret/);
  assert.doesNotMatch(text, /homeuser/);

  // Only the snapshot is left to draw from: no catalogue copy, no answer from the provider.
  for (const name of await readdir(join(dirs.config, APP)))
    if (name.startsWith("catalog-")) await rm(join(dirs.config, APP, name));
  for (const name of await readdir(dirs.data).catch(() => []))
    if (name.startsWith("catalog-")) await rm(join(dirs.data, name));
  provider.setFaults({ stall: true });
  const answered = () =>
    provider.requests.filter((r) => r.end !== undefined).length;
  const before = answered();
  try {
    await withProgram({ env, timeoutMs: 120_000 }, async (program) => {
      try {
        await until(
          () => heroShown(program),
          "the hero and the history from the snapshot",
          60_000,
        );
      } catch (error) {
        await writeFile(
          join(tmpdir(), "zib-home-native.png"),
          await program.screenshot(),
        );
        throw error;
      }
      assert.equal(answered(), before, "the provider answered nothing");
      await writeFile(
        join(tmpdir(), "zib-home-native.png"),
        await program.screenshot(),
      );
    });
  } finally {
    provider.setFaults(null);
  }
});
