// The film page in the real program: a search finds a film of the loopback provider (its
// trailer fields off, no Movie Database credential: nothing leaves the machine), its page
// shows the provider's plot, length and versions, and Watch starts it from the beginning
// in a silent mpv under the preference "auto", with the account's password on no command line.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { typeSearch } from "./lib/pageRemote.mjs";
import { until } from "./lib/until.mjs";
import { createCatalogue, startProvider } from "../../tools/provider/index.js";
import { makeTsClip } from "./lib/clip.mjs";
import { commandLinesHolding, mpvPlaying } from "./lib/mpv.mjs";

const ID = "7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
const SEED = 37;
const SIZES = { live: 10, movies: 200, series: 10 };
let provider;
let dirs;
let env;
let media;
let film;

/** A film with a number id, a plot and another version, so its page shows them all. */
function pickFilm() {
  const c = createCatalogue({ seed: SEED, ...SIZES, trailers: false });
  const films = Array.from({ length: c.sizes.movies }, (_, i) => c.movie(i));
  const found = films.find(
    (m) =>
      typeof m.stream_id === "number" &&
      m.plot &&
      m.year !== null &&
      films.filter((o) => o !== m && o.title === m.title && o.year === m.year).length > 0,
  );
  assert.ok(found, "the catalogue has no film for the page");
  return found;
}

before(async () => {
  film = pickFilm();
  media = await mkdtemp(join(tmpdir(), "zib-film-native-"));
  const clip = join(media, "clip.ts");
  makeTsClip(clip, 60);
  await writeFile(join(media, "mpv.conf"), "vo=null\nao=null\n");
  const body = await readFile(clip);
  provider = await startProvider({
    seed: SEED,
    ...SIZES,
    trailers: false,
    username: "zib",
    password: "film-pw",
    expDate: 2_000_000_000,
    media: () => ({ type: "video/mp2t", body }),
  });
  ({ dirs, env } = await isolatedRun());
  await writeGuidedState(dirs.config, {
    profiles: [
      {
        id: ID,
        name: "Loopback",
        baseUrl: provider.url,
        username: "zib",
        password: "film-pw",
        createdAt: 1,
      },
    ],
    activeProfileId: ID,
    source: "xtream",
    view: "search",
    playbackPreference: "auto",
  });
});
after(async () => {
  await provider?.close();
  if (dirs) await rm(dirs.root, { recursive: true, force: true });
  if (media) await rm(media, { recursive: true, force: true });
});

test("a searched film's page shows the provider's details and Watch starts mpv at zero", async () => {
  await withProgram({ env: { ...env, MPV_HOME: media }, timeoutMs: 120_000 }, async (program) => {
    await program.evaluate(() => {
      if (document.querySelector("[data-search-field]")) return;
      document.querySelector('[data-tv-region="menu"] nav button[aria-label="Search"]')?.click();
    });
    try {
      await until(
        () => program.evaluate(() => !!document.querySelector("[data-search-field]")),
        "the search field",
        30_000,
      );
    } catch (error) {
      await writeFile(join(tmpdir(), "zib-film-native-search.png"), await program.screenshot());
      throw error;
    }
    await program.evaluate(typeSearch, film.title);
    await until(
      () => program.evaluate(() => !!document.querySelector('[data-result="movie"]')),
      "the film among the results",
      60_000,
    );
    await program.evaluate(() => document.querySelector('[data-result="movie"]').click());
    await until(
      () =>
        // The length comes with the provider's details, after the list's plot.
        program.evaluate(
          () =>
            /\S/.test(document.querySelector("[data-detail-plot]")?.textContent ?? "") &&
            /\d+ h \d+ min/.test(document.querySelector("[data-detail-facts]")?.textContent ?? ""),
        ),
      "the film page with its plot and length",
      30_000,
    );
    const page = await program.evaluate(() => ({
      plot: document.querySelector("[data-detail-plot]").textContent,
      facts: document.querySelector("[data-detail-facts]")?.textContent ?? "",
      versions: document.querySelectorAll("[data-version]").length,
      primary: document.querySelector("[data-media-primary]").textContent,
    }));
    assert.match(page.plot, /une histoire de/);
    assert.match(page.facts, /\d+ h \d+ min/);
    assert.ok(page.versions >= 2, `versions: ${page.versions}`);
    assert.equal(page.primary.trim(), "Watch");
    await writeFile(join(tmpdir(), "zib-film-native.png"), await program.screenshot());

    await program.evaluate(() => document.querySelector("[data-media-primary]").click());
    const mpv = await until(
      () => mpvPlaying((address) => address.includes("/movie/zib/")),
      "mpv started on the film",
      30_000,
    );
    assert.ok(!mpv.args.some((x) => x.startsWith("--start=")), "a first start begins at zero");
    await until(
      async () => provider.requests.some((r) => /\/movie\/zib\//.test(r.url)),
      "mpv asked the provider for the film",
      30_000,
    );
    // While mpv plays the film, no command line on the machine holds the password.
    assert.match(mpv.address, /\/movie\/zib\/film-pw\//);
    assert.deepEqual(commandLinesHolding("film-pw"), []);
  });
});
