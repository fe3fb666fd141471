// mpv in the real program (under Xvfb, pinned like the browser): from the press of Watch on a
// film's page to mpv's first picture (its first frame out, to a null video output), asked of
// mpv over its IPC socket every 20 ms.
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { isolatedRun, withProgram, writeGuidedState } from "../../tests/e2e/lib/programRuns.mjs";
import { typeSearch } from "../../tests/e2e/lib/pageRemote.mjs";
import { until } from "../../tests/e2e/lib/until.mjs";
import { makeTsClip } from "../../tests/e2e/lib/clip.mjs";
import { loopbackSubscription } from "../../tests/e2e/lib/loopbackSubscription.mjs";
import { mpvCommand, programMpvs } from "../../tests/e2e/lib/mpv.mjs";
import { startProvider } from "../../tools/provider/index.js";

const PROFILE = "5e4d3c2b-1a09-4f8e-9d7c-6b5a4e3d2c1b";

/** Frames mpv has put out so far; 0 while it has no socket or no file. */
async function framesOut() {
  for (const { socket } of programMpvs()) {
    const answer = await mpvCommand(socket, ["get_property", "estimated-frame-number"], 1000).catch(
      () => null,
    );
    if (typeof answer?.data === "number") return answer.data;
  }
  return 0;
}

async function watchToFirstFrame(provider, mpvHome, cores) {
  const { dirs, env } = await isolatedRun();
  const { title } = provider.catalogue.movie(0);
  try {
    await writeGuidedState(dirs.config, {
      ...loopbackSubscription(provider, PROFILE),
      view: "search",
      playbackPreference: "external",
    });
    return await withProgram(
      { env: { ...env, MPV_HOME: mpvHome }, timeoutMs: 120_000, cores },
      async (program) => {
        await program.evaluate(() => {
          if (document.querySelector("[data-search-field]")) return;
          document
            .querySelector('[data-tv-region="menu"] nav button[aria-label="Search"]')
            ?.click();
        });
        await until(
          () => program.evaluate(() => !!document.querySelector("[data-search-field]")),
          "the search field",
          60_000,
        );
        await program.evaluate(typeSearch, title);
        await until(
          () => program.evaluate(() => !!document.querySelector('[data-result="movie"]')),
          "the film among the results",
          60_000,
        );
        await program.evaluate(() => document.querySelector('[data-result="movie"]').click());
        await until(
          () => program.evaluate(() => !!document.querySelector("[data-media-primary]")),
          "the film's Watch",
          60_000,
        );
        const pressed = Date.now();
        await program.evaluate(() => document.querySelector("[data-media-primary]").click());
        for (;;) {
          if ((await framesOut()) > 0) return Date.now() - pressed;
          if (Date.now() - pressed > 60_000) return null;
          await new Promise((r) => setTimeout(r, 20));
        }
      },
    );
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
}

/** {name, times, runs}: the ms of each run that reached Watch and then a picture within 60 s. */
export async function mpvFigures(runs, cores) {
  const dir = await mkdtemp(join(tmpdir(), "zib-bench-mpv-"));
  let provider;
  try {
    const clip = join(dir, "clip.ts");
    makeTsClip(clip, 60);
    await writeFile(join(dir, "mpv.conf"), "vo=null\nao=null\n");
    const body = await readFile(clip);
    provider = await startProvider({
      live: 2,
      movies: 20,
      series: 1,
      trailers: false,
      media: () => ({ type: "video/mp2t", body }),
    });
    const times = [];
    for (let i = 0; i < runs; i++) {
      // A run that never reached Watch (a slow start on a busy machine) is only not counted.
      const ms = await watchToFirstFrame(provider, dir, cores).catch((error) => {
        console.error(`mpv run ${i + 1}: ${error.message}`);
        return null;
      });
      if (ms !== null) times.push(ms);
    }
    return { name: "mpv's first frame from Watch", times, runs };
  } finally {
    await provider?.close();
    await rm(dir, { recursive: true, force: true });
  }
}
