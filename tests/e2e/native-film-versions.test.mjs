// A film's versions in the real program's built-in player: started from its page at a saved
// position of two minutes, the other version picked in the options panel plays from the same
// place, and the provider is asked for that version's address. Both versions are four-minute
// MP4 files: the engine ignores a resume position past the end of the one-minute clip. The
// starts are the driver's own clicks, as a user's would be: each switch mounts a new element,
// and the web view refuses sound to an element started from a script alone.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { typeSearch } from "./lib/pageRemote.mjs";
import { until } from "./lib/until.mjs";
import { createCatalogue, startProvider } from "../../tools/provider/index.js";
import { createMedia, longFilmFixture, mediaFixtures } from "../../tools/media/index.js";

const PROFILE = "3c9e1f2a-5b7d-4e8f-9a0b-1c2d3e4f5a6b";
const SEED = 41;
const SIZES = { live: 4, movies: 120, series: 2 };
const SAVED_AT = 120;
const TIMEOUT = 120_000;

let provider;
let pair;

/** Two films of one title and year that no other film shares: one group of two versions. */
function pickPair() {
  const c = createCatalogue({ seed: SEED, ...SIZES, trailers: false });
  const films = Array.from({ length: c.sizes.movies }, (_, i) => c.movie(i));
  for (const film of films) {
    const same = films.filter((m) => m.title === film.title);
    if (same.length !== 2 || same.some((m) => m.year === null || typeof m.stream_id !== "number"))
      continue;
    if (same[0].year === same[1].year) return same;
  }
  throw new Error("the catalogue has no title in exactly two versions");
}

before(async () => {
  pair = pickPair();
  const dir = await mediaFixtures();
  await longFilmFixture(dir);
  const media = createMedia({ dir });
  const ids = pair.map((m) => m.stream_id);
  for (const id of ids) media.assign("movie", id, "long");
  provider = await startProvider({
    seed: SEED,
    ...SIZES,
    trailers: false,
    media,
    movieContainers: Object.fromEntries(ids.map((id) => [id, "mp4"])),
  });
});
after(async () => {
  await provider?.close();
});

/** The built-in player's element: its address, time and state. */
function video() {
  const v = document.querySelector("video[data-player-video]");
  return v
    ? {
        url: v.getAttribute("data-url") ?? v.currentSrc,
        time: v.currentTime,
        paused: v.paused,
        ready: v.readyState,
      }
    : null;
}

/**
 * Waits in the page for the element playing an address with `/<id>.` after its resume seek,
 * and answers its time then: read in the page, so the check's own polling adds nothing to it.
 */
function firstPlayingTime(id, ms) {
  const end = Date.now() + ms;
  const mine = (v) => (v.getAttribute("data-url") ?? v.currentSrc).includes(`/${id}.`);
  let seeked = false;
  const onSeeked = (e) => {
    if (e.target instanceof HTMLVideoElement && mine(e.target)) seeked = true;
  };
  document.addEventListener("seeked", onSeeked, true);
  return new Promise((resolve) => {
    const look = () => {
      const v = document.querySelector("video[data-player-video]");
      const done = (value) => {
        document.removeEventListener("seeked", onSeeked, true);
        resolve(value);
      };
      if (v && seeked && mine(v) && !v.paused && !v.seeking && v.readyState >= 3)
        return done(v.currentTime);
      if (Date.now() > end) return done(null);
      setTimeout(look, 20);
    };
    look();
  });
}

/**
 * Opens the options panel on the "version" control and marks the unchecked version; the
 * element's time is kept as the mark is clicked, before the screen handles the click.
 */
function markOtherVersion() {
  const v = document.querySelector("video[data-player-video]");
  const control = document.querySelector('[data-player-key="version"]');
  if (!v || !control) return false;
  if (!document.querySelector("[data-tracks-panel]")) control.click();
  const other = [...document.querySelectorAll("[data-tracks-panel] [data-track-item]")].find(
    (item) => item.getAttribute("aria-checked") === "false",
  );
  if (!other) return false;
  other.setAttribute("data-other-version", "");
  other.addEventListener("click", () => (window.__zibPickedAt = v.currentTime), {
    capture: true,
    once: true,
  });
  return true;
}

async function failureNotes(program, name) {
  await writeFile(
    join(tmpdir(), `zib-film-versions-${name}.png`),
    await program.screenshot(),
  ).catch(() => {});
  const page = await program.evaluate(() => window.__zibConsole ?? []).catch(() => []);
  const asked = provider.requests.filter((r) => r.url.includes("/movie/")).map((r) => r.url);
  return `page console:\n${page.join("\n")}\nfilm requests:\n${asked.join("\n")}\nprogram log:\n${program.log().slice(-6000)}`;
}

test(
  "the other version of a film resumed at 2:00 plays from the same place",
  { timeout: 420_000 },
  async (t) => {
    const { dirs, env } = await isolatedRun();
    const [first] = pair;
    try {
      await writeGuidedState(dirs.config, {
        ...loopbackSubscription(provider, PROFILE),
        playbackPreference: "integrated",
        playbackChosen: true,
        view: "search",
        resumePositions: {
          [`${PROFILE}:movie:${first.stream_id}`]: {
            time: SAVED_AT,
            duration: 240,
            at: Date.now(),
          },
        },
      });
      await withProgram({ env, timeoutMs: TIMEOUT }, async (program) => {
        // What the page says and its element does, for the failure's notes.
        await program.evaluate(() => {
          const seen = (window.__zibConsole = []);
          for (const level of ["warn", "error"]) {
            const original = console[level].bind(console);
            console[level] = (...args) => {
              seen.push(`${level}: ${args.map(String).join(" ")}`);
              original(...args);
            };
          }
          addEventListener("error", (e) => seen.push(`error event: ${e.message}`));
          for (const name of [
            "loadedmetadata",
            "durationchange",
            "seeking",
            "seeked",
            "playing",
            "ended",
            "emptied",
            "error",
          ])
            document.addEventListener(
              name,
              (e) => {
                const v = e.target;
                if (v instanceof HTMLVideoElement)
                  seen.push(
                    `${Math.round(performance.now())} ${name} t=${v.currentTime} d=${v.duration} ${v.getAttribute("data-url") ?? ""}`,
                  );
              },
              true,
            );
          return true;
        });
        try {
          // The film's page from a search, with both versions and the saved position.
          await program.waitFor(() => {
            if (document.querySelector("[data-search-field]")) return true;
            document
              .querySelector('[data-tv-region="menu"] nav button[aria-label="Search"]')
              ?.click();
            return false;
          });
          await program.evaluate(typeSearch, first.title);
          await program.waitFor(() => {
            const result = document.querySelector('[data-result="movie"]');
            result?.click();
            return (
              document.querySelectorAll("[data-version]").length >= 2 &&
              /min/.test(document.querySelector("[data-media-primary]")?.textContent ?? "")
            );
          });
          const page = await program.evaluate(() => ({
            versions: document.querySelectorAll("[data-version]").length,
            primary: document.querySelector("[data-media-primary]").textContent,
          }));
          assert.equal(page.versions, 2);
          assert.match(page.primary, /2 min/);

          // Resumed at 2:00 in the built-in player.
          await program.click("[data-media-primary]");
          const resumed = await program.evaluate(
            firstPlayingTime,
            first.stream_id,
            TIMEOUT - 20_000,
          );
          assert.ok(resumed !== null, "the first version plays");
          assert.ok(Math.abs(resumed - SAVED_AT) < 3, `the first version starts at ${resumed} s`);
          const firstUrl = (await program.evaluate(video)).url;
          assert.match(
            firstUrl,
            new RegExp(
              `/movie/${provider.username}/${provider.password}/${first.stream_id}\\.mp4$`,
            ),
          );

          // The other version from the options panel, at the same place.
          await until(
            () => program.evaluate(markOtherVersion),
            "the other version in the options panel",
            TIMEOUT,
          );
          await program.click("[data-other-version]");
          const other = pair.find((m) => m !== first);
          const switched = await program.evaluate(
            firstPlayingTime,
            other.stream_id,
            TIMEOUT - 20_000,
          );
          const pickedAt = await program.evaluate(() => window.__zibPickedAt ?? null);
          assert.ok(pickedAt > SAVED_AT, `picked at ${pickedAt} s`);
          assert.ok(switched !== null, "the other version plays");
          assert.ok(
            Math.abs(switched - pickedAt) <= 3,
            `picked at ${pickedAt} s, the other version starts at ${switched} s`,
          );
          assert.ok(
            provider.requests.some(
              (r) =>
                r.url === `/movie/${provider.username}/${provider.password}/${other.stream_id}.mp4`,
            ),
            "the provider was asked for the other version's address",
          );
          t.diagnostic(
            `resumed at ${resumed} s; picked at ${pickedAt} s, the other version from ${switched} s`,
          );
          if (process.env.ZIB_SHOT)
            await writeFile(`${process.env.ZIB_SHOT}-versions.png`, await program.screenshot());
        } catch (error) {
          error.message += `\n${await failureNotes(program, "failure")}`;
          throw error;
        }
      });
    } finally {
      await rm(dirs.root, { recursive: true, force: true });
    }
  },
);
