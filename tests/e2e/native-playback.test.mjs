// Playback through the page's controller in the real program, with Debian's mpv made silent:
// the start on the last channel in mpv and in the integrated screen, mpv quit by its own IPC,
// a film's start position and resume entry, subtitles off as mpv itself reports them, and the
// stop when the subscription changes.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { makeTsClip } from "./lib/clip.mjs";
import { commandLinesHolding, mpvAddress, mpvCommand, programMpvs } from "./lib/mpv.mjs";

const TIMEOUT = 120000;
const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const SUBSCRIPTION = "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6";

let dir;
let provider;
let filmServer;
let filmUrl;
let subtitledServer;
let subtitledUrl;
let controllerBundle;

/** Serves the clip with byte ranges, so mpv can seek to a start position. */
function serveFilm(body) {
  const server = createServer((req, res) => {
    const range = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range ?? "");
    if (!range) {
      res.writeHead(200, {
        "content-type": "video/mp2t",
        "content-length": body.length,
        "accept-ranges": "bytes",
      });
      res.end(body);
      return;
    }
    const start = Number(range[1]);
    const end = range[2] === "" ? body.length - 1 : Math.min(Number(range[2]), body.length - 1);
    if (start >= body.length) {
      res.writeHead(416, { "content-range": `bytes */${body.length}` });
      res.end();
      return;
    }
    res.writeHead(206, {
      "content-type": "video/mp2t",
      "content-length": end - start + 1,
      "content-range": `bytes ${start}-${end}/${body.length}`,
      "accept-ranges": "bytes",
    });
    res.end(body.subarray(start, end + 1));
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

/** The page's controller and a store of its own, bundled as the page would run them. */
async function bundleController() {
  const require = createRequire(join(root, "web/package.json"));
  const { rolldown } = await import(pathToFileURL(require.resolve("rolldown")).href);
  const entry = join(dir, "controller-entry.ts");
  const from = (path) => JSON.stringify(join(root, "web", path));
  await writeFile(
    entry,
    `import { appStore } from ${from("app/state/store.ts")};
import { listenEvent } from ${from("foundation/native/events.ts")};
import { startPlayback } from ${from("player/controller.ts")};
import { watchPlayback } from ${from("player/playerWatcher.ts")};
const seen: unknown[] = [];
void listenEvent("mpv-progress", (e) => seen.push(e.payload));
(globalThis as any).__zibPlayback = { appStore, startPlayback, watchPlayback, seen };
`,
  );
  const bundle = await rolldown({ input: entry, platform: "browser", logLevel: "warn" });
  const { output } = await bundle.generate({ format: "iife" });
  await bundle.close();
  return output[0].code;
}

before(async () => {
  dir = await mkdtemp(join(tmpdir(), "zib-playback-"));
  const clip = join(dir, "clip.ts");
  makeTsClip(clip, 120);
  await writeFile(join(dir, "mpv.conf"), "vo=null\nao=null\n");
  const body = await readFile(clip);
  provider = await startProvider({
    live: 20,
    movies: 5,
    series: 2,
    media: () => ({ type: "video/mp2t", body }),
  });
  filmServer = await serveFilm(body);
  filmUrl = `http://127.0.0.1:${filmServer.address().port}/film.ts`;
  // A film whose one subtitle track is marked default: mpv shows it unless told not to.
  const subtitled = join(dir, "subtitled.mkv");
  await writeFile(join(dir, "subs.srt"), "1\n00:00:00,000 --> 00:02:00,000\nHello\n");
  execFileSync("ffmpeg", [
    ...["-loglevel", "error", "-i", clip, "-i", join(dir, "subs.srt")],
    ...["-map", "0", "-map", "1", "-c", "copy", "-c:s", "srt"],
    ...["-metadata:s:s:0", "language=eng", "-disposition:s:0", "default", subtitled],
  ]);
  subtitledServer = await serveFilm(await readFile(subtitled));
  subtitledUrl = `http://127.0.0.1:${subtitledServer.address().port}/subtitled.mkv`;
  controllerBundle = await bundleController();
});

after(async () => {
  await provider?.close();
  filmServer?.close();
  subtitledServer?.close();
  if (dir) await rm(dir, { recursive: true, force: true });
});

/** The mpv the program started (of one playback, or any), or null. */
const programMpv = (playbackId = "") => programMpvs(playbackId)[0] ?? null;

const externalState = () =>
  document.querySelector("[data-external-player]")?.getAttribute("data-external-player") ?? null;
// The notices' box stays mounted; an empty one shows nothing.
const shownError = () =>
  document.querySelector("[data-player-notices]")?.textContent.trim() || null;

async function runLastChannel(preference, body) {
  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, {
      startScreen: "lastChannel",
      playbackPreference: preference,
      profiles: [
        {
          id: SUBSCRIPTION,
          name: "Loopback",
          baseUrl: provider.url,
          username: provider.username,
          password: provider.password,
          createdAt: 1,
        },
      ],
      activeProfileId: SUBSCRIPTION,
      source: "xtream",
      history: [provider.catalogue.liveStream(3).stream_id],
    });
    return await withProgram({ env: { ...env, MPV_HOME: dir }, timeoutMs: TIMEOUT }, body);
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}

test(
  "mpv plays the last channel, a film from where it was asked, and stops with the subscription",
  { timeout: 420000 },
  async () => {
    await runLastChannel("external", async (program) => {
      // The start on the last channel opens mpv on the channel's address.
      await until(
        async () => (await program.evaluate(externalState)) === "playing",
        "mpv playing",
        TIMEOUT,
      );
      const id = provider.catalogue.liveStream(3).stream_id;
      const mpv = programMpv();
      assert.ok(mpv, "mpv runs");
      assert.ok(!mpv.args.some((a) => a.startsWith("--start=")));
      // The address is mpv's own; no command line holds the password.
      const address = await until(() => mpvAddress(mpv.socket), "mpv's address", 20000);
      assert.match(
        address,
        new RegExp(`/live/${provider.username}/${provider.password}/${id}\\.ts$`),
      );
      assert.deepEqual(commandLinesHolding(`/${provider.password}/`), []);

      // Quit from mpv's own IPC: the player stops without an error.
      const answer = await until(() => mpvCommand(mpv.socket, ["quit"]), "mpv's IPC socket", 20000);
      assert.equal(answer.error, "success");
      await until(
        async () => (await program.evaluate(externalState)) === "idle",
        "mpv ended",
        TIMEOUT,
      );
      assert.equal(await program.evaluate(shownError), null);
      await until(async () => programMpv() === null, "mpv gone", 20000);

      // A film through the controller: started at the page's 40 s, it gets a resume entry.
      await program.runScript(controllerBundle);
      const film = (resumeAt, url, settings = {}) =>
        program.evaluate(
          (args) => {
            const p = window.__zibPlayback;
            const [film, sub, resume, more] = args;
            p.watchPlayback();
            p.appStore.setState({
              playbackPreference: "auto",
              source: "xtream",
              profiles: [sub, { ...sub, id: "other" }],
              activeProfileId: sub.id,
              ...more,
            });
            p.appStore
              .getState()
              .setPlayer({ url: film, title: "Film", movieId: 7, resumeAt: resume ?? undefined });
            p.seen.length = 0;
            return p.startPlayback().then(() => p.appStore.getState().player.sessionId);
          },
          [
            url,
            {
              id: SUBSCRIPTION,
              name: "L",
              baseUrl: provider.url,
              username: "u",
              password: "p",
              createdAt: 1,
            },
            resumeAt,
            settings,
          ],
        );
      const firstReport = (playbackId) =>
        until(
          () =>
            program.evaluate(
              (pid) => window.__zibPlayback.seen.find((e) => e.playbackId === pid) ?? null,
              playbackId,
            ),
          "mpv's first progress report",
          TIMEOUT,
        );
      const resumeEntry = () =>
        program.evaluate(
          (key) => window.__zibPlayback.appStore.getState().resumePositions[key] ?? null,
          `${SUBSCRIPTION}:movie:7`,
        );

      const asked = await film(40, filmUrl);
      assert.ok(programMpv(asked)?.args.includes("--start=40"), "mpv starts at 40 s");
      const near = await firstReport(asked);
      assert.ok(near.time >= 38 && near.time < 70, `mpv started near 40 s, at ${near.time}`);
      const entry = await until(resumeEntry, "a resume entry", TIMEOUT);
      assert.ok(entry.time >= 38, `resume entry at ${entry.time}`);

      // From the beginning: no start position, although the entry is there.
      const fromStart = await film(null, filmUrl + "?again");
      assert.ok(await resumeEntry(), "the entry was there at the start");
      const second = programMpv(fromStart);
      assert.ok(second, "the second mpv runs");
      assert.ok(!second.args.some((a) => a.startsWith("--start=")));
      const top = await firstReport(fromStart);
      assert.ok(top.time < 30, `started from the beginning, at ${top.time}`);

      // Subtitles off: mpv's own sid says "no", although the film's one track is marked default.
      const off = await film(null, subtitledUrl, { subtitleLanguage: null });
      await firstReport(off);
      const withSubs = programMpv(off);
      assert.ok(withSubs, "the subtitled film plays in mpv");
      const tracks = await mpvCommand(withSubs.socket, ["get_property", "track-list"]);
      assert.ok(
        tracks.data.some((t) => t.type === "sub"),
        "the film has a subtitle track",
      );
      const sid = await mpvCommand(withSubs.socket, ["get_property_string", "sid"]);
      assert.equal(sid.data, "no");

      // Another subscription stops mpv.
      await program.evaluate(() =>
        window.__zibPlayback.appStore.setState({ activeProfileId: "other" }),
      );
      await until(async () => programMpv() === null, "mpv stopped", 20000);
    });
  },
);

test(
  "under auto the last channel opens in the integrated screen",
  { timeout: 300000 },
  async () => {
    await runLastChannel("auto", async (program) => {
      await program.waitFor(() => document.querySelector("[data-player-video]") !== null);
      // The engine sets the element's source itself (a media-source blob for hls.js).
      const src = await program.evaluate(() =>
        document.querySelector("[data-player-video]").getAttribute("data-url"),
      );
      assert.match(src, /\.m3u8$/);
      assert.equal(programMpv(), null);
    });
  },
);
