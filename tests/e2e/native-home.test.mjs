// The home snapshot in the real program: a first run against the loopback provider, with a
// film played in a silent mpv, writes "home-<id>.json" in the config folder without the
// password or the user name; after a restart with the provider stalled and the catalogue
// copies gone, the hero and the history shelf come from that snapshot alone; removing the
// subscription in the settings leaves nothing of it in the file.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { tap } from "./lib/pageRemote.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { makeTsClip } from "./lib/clip.mjs";
import { mpvPlaying, programMpvs } from "./lib/mpv.mjs";

const ID = "3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f";
const SEED = 42;
const SIZES = { live: 20, movies: 150, series: 20 };
const APP = "app.zibtv.player";
let provider;
let dirs;
let env;
let media;

const snapshotFile = () => join(dirs.config, APP, `home-${ID}.json`);

before(async () => {
  media = await mkdtemp(join(tmpdir(), "zib-home-native-"));
  const clip = join(media, "clip.ts");
  makeTsClip(clip, 60);
  await writeFile(join(media, "mpv.conf"), "vo=null\nao=null\n");
  const body = await readFile(clip);
  provider = await startProvider({
    seed: SEED,
    ...SIZES,
    trailers: false,
    username: "homeuser",
    password: "home-secret",
    expDate: 2_000_000_000,
    media: () => ({ type: "video/mp2t", body }),
  });
  ({ dirs, env } = await isolatedRun());
  env = { ...env, MPV_HOME: media };
  await writeGuidedState(dirs.config, {
    ...loopbackSubscription(provider, ID),
    view: "home",
    playbackPreference: "auto",
  });
});

after(async () => {
  await provider?.close();
  if (dirs) await rm(dirs.root, { recursive: true, force: true });
  if (media) await rm(media, { recursive: true, force: true });
});

/** This run's mpv: the one whose address is a film of this provider. */
const ourMpv = () => mpvPlaying((address) => address.startsWith(`${provider.url}/movie/homeuser/`));

/** What a viewer pressing "q" in mpv's window does: mpv quits by itself. */
function quitMpv({ socket }) {
  return new Promise((resolve, reject) => {
    const client = connect(socket, () => {
      client.write(`${JSON.stringify({ command: ["quit"] })}\n`);
    });
    // Its replies are read and dropped: a paused socket would never see mpv close it.
    client.resume();
    client.on("close", resolve);
    client.on("error", reject);
    client.setTimeout(20_000, () => client.destroy(new Error("mpv did not quit")));
  });
}

const heroShown = (program, key) =>
  program.evaluate(
    (k) =>
      !!document.querySelector(`[data-home-hero="${k}"] [data-hero-title]`)?.textContent?.trim() &&
      !!document.querySelector(`[data-home-row="history"] [data-card-key="${k}"]`),
    key,
  );

async function shot(program, name) {
  await writeFile(join(tmpdir(), name), await program.screenshot());
}

test("a played film reaches the snapshot; a restart draws from it before any answer; removing the subscription deletes it", async () => {
  let key;
  await withProgram({ env, timeoutMs: 120_000 }, async (program) => {
    try {
      // Latest films once the list is in: the first one opens its page, Watch plays it.
      key = await until(
        () =>
          program.evaluate(
            () =>
              document
                .querySelector('[data-home-row="latestFilms"] [data-home-card="movie"]')
                ?.getAttribute("data-card-key") ?? null,
          ),
        "a card on latest films",
        90_000,
      );
      assert.equal(
        await program.evaluate(() => document.querySelector('[data-home-row="history"]') === null),
        true,
        "nothing watched yet",
      );
      await program.evaluate(
        (k) =>
          document.querySelector(`[data-home-row="latestFilms"] [data-card-key="${k}"]`).click(),
        key,
      );
      await until(
        () =>
          program.evaluate(
            () =>
              document
                .querySelector("dialog[open] [data-media-primary]:not([disabled])")
                ?.textContent?.trim() === "Watch",
          ),
        "the film page with Watch",
        30_000,
      );
      await program.evaluate(() =>
        document.querySelector("dialog[open] [data-media-primary]").click(),
      );
      const mpv = await until(ourMpv, "mpv started on the film", 30_000);
      await until(
        async () => provider.requests.some((r) => r.url.includes("/movie/homeuser/")),
        "mpv asked the provider for the film",
        30_000,
      );
      await quitMpv(mpv);
      await until(async () => !programMpvs().some((m) => m.pid === mpv.pid), "mpv gone", 30_000);
      // Back to home from the film page, as the remote's Back does.
      await until(
        async () => {
          if (await program.evaluate(() => !document.querySelector("dialog[open]"))) return true;
          await program.evaluate(tap, "Escape");
          return false;
        },
        "the film page closed",
        30_000,
      );
      key = await until(
        () =>
          program.evaluate(
            () =>
              document
                .querySelector('[data-home-row="history"] [data-home-card="movie"]')
                ?.getAttribute("data-card-key") ?? null,
          ),
        "the played film on the history shelf",
        30_000,
      );
      await until(
        () =>
          readFile(snapshotFile(), "utf8").then(
            (t) => new RegExp(`${key}(?!\\d)`).test(t),
            () => false,
          ),
        "the home snapshot written",
        60_000,
      );
    } catch (error) {
      await shot(program, "zib-home-native-first.png");
      throw error;
    }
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
  const answered = () => provider.requests.filter((r) => r.end !== undefined).length;
  const before = answered();
  try {
    await withProgram({ env, timeoutMs: 120_000 }, async (program) => {
      try {
        await until(
          () => heroShown(program, key),
          "the hero and the history from the snapshot",
          60_000,
        );
      } catch (error) {
        await shot(program, "zib-home-native.png");
        throw error;
      }
      assert.equal(answered(), before, "the provider answered nothing");
      await shot(program, "zib-home-native.png");

      // Settings, its subscriptions, the bin and its confirmation.
      await program.evaluate(() =>
        document.querySelector('[data-tv-region="menu"] nav button[aria-label="Settings"]').click(),
      );
      await until(
        () =>
          program.evaluate(() => {
            const button = document.querySelector('[data-settings-category="subscriptions"]');
            button?.click();
            return !!document.querySelector(`[data-subscriptions-inline] [data-profile-remove]`);
          }),
        "the subscriptions in the settings",
        30_000,
      );
      await program.evaluate(
        (id) => document.querySelector(`[data-profile-remove="${id}"]`).click(),
        ID,
      );
      await until(
        () =>
          program.evaluate((id) => {
            const confirm = document.querySelector(`[data-profile-confirm-remove="${id}"]`);
            confirm?.click();
            return !!confirm;
          }, ID),
        "the confirmation",
        10_000,
      );
      await until(
        // The store has no removal of a file: the snapshot's is emptied and saved.
        () =>
          readFile(snapshotFile(), "utf8").then(
            (t) => Object.keys(JSON.parse(t)).length === 0,
            (error) => error.code === "ENOENT",
          ),
        "the snapshot removed with its subscription",
        30_000,
      );
      assert.equal(
        await program.evaluate((id) => !!document.querySelector(`[data-profile-card="${id}"]`), ID),
        false,
      );
    });
  } finally {
    provider.setFaults(null);
  }
});
