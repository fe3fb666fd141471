// The series and actor pages in the real program against the loopback provider, with
// Debian's mpv made silent: search → a series → Episodes → an episode asked of mpv (the
// provider sees that episode's address); a cast chip made from the provider's text opens
// the actor page, whose by-name search runs as a catalogue job in WebKitGTK.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";

const ID = "7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
let provider;
let dirs;
let env;
let mpvHome;

before(async () => {
  provider = await startProvider({ live: 5, movies: 200, series: 40 });
  ({ dirs, env } = await isolatedRun());
  mpvHome = await mkdtemp(join(tmpdir(), "zib-mpv-home-"));
  await writeFile(join(mpvHome, "mpv.conf"), "vo=null\nao=null\n");
  await writeGuidedState(dirs.config, {
    profiles: [
      {
        id: ID,
        name: "Loopback",
        baseUrl: provider.url,
        username: provider.username,
        password: provider.password,
        createdAt: 1,
      },
    ],
    activeProfileId: ID,
    source: "xtream",
    playbackPreference: "external",
    locale: "en",
  });
});
after(async () => {
  await provider?.close();
  if (dirs) await rm(dirs.root, { recursive: true, force: true });
  if (mpvHome) await rm(mpvHome, { recursive: true, force: true });
});

/** Opens the search, types the text into the field as the system keyboard would. */
async function search(program, text) {
  await program.evaluate(() => {
    document.querySelector('[data-tv-region="menu"] nav button[aria-label="Search"]')?.click();
  });
  await until(
    () => program.evaluate(() => !!document.querySelector("[data-search-field]")),
    "the search field",
    30000,
  );
  await program.evaluate((value) => {
    const field = document.querySelector("[data-search-field]");
    field.click();
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(field, value);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  }, text);
}

test("search → series → Episodes → an episode asked of mpv; a cast chip opens the actor page", async () => {
  const show = provider.catalogue.series(0);
  const title = String(show.title);
  const actor = String(show.cast).split(",")[0].trim();
  await withProgram({ env: { ...env, MPV_HOME: mpvHome }, timeoutMs: 120000 }, async (program) => {
    await search(program, title);
    await until(
      () =>
        program.evaluate(
          (t) =>
            [...document.querySelectorAll('[data-result="series"]')].some((c) =>
              c.textContent.includes(t),
            ),
          title,
        ),
      "the series among the results",
      90000,
    );
    await program.evaluate((t) => {
      [...document.querySelectorAll('[data-result="series"]')]
        .find((c) => c.textContent.includes(t))
        .click();
    }, title);
    await until(
      () => program.evaluate(() => !!document.querySelector("dialog[open] [data-episodes-button]")),
      "the series page",
      30000,
    );
    await program.evaluate(() =>
      document.querySelector("dialog[open] [data-episodes-button]").click(),
    );
    await until(
      () =>
        program.evaluate(
          () => !!document.querySelector("dialog[open] [data-episode-row] [data-episode-id]"),
        ),
      "the episodes page with its episodes",
      30000,
    );
    const asked = provider.requests.length;
    const episodeId = await program.evaluate(() => {
      const tile = document.querySelector("dialog[open] [data-episode-row] [data-episode-id]");
      tile.click();
      return tile.getAttribute("data-episode-id");
    });
    await until(
      async () =>
        provider.requests
          .slice(asked)
          .some((r) => r.url.includes("/series/") && r.url.includes(`/${episodeId}.`)),
      "the episode's address asked of the provider by mpv",
      60000,
    );

    // Back to the series page, then its cast chip.
    await program.evaluate(() =>
      document.querySelector("dialog[open] [data-episodes-page]")?.closest("dialog")?.close(),
    );
    await program.evaluate(
      (name) => document.querySelector(`dialog[open] [data-cast-member="${name}"]`).click(),
      actor,
    );
    await until(
      () =>
        program
          .evaluate(() => document.querySelector("[data-actor-status]")?.textContent ?? "")
          .then((t) => /in your subscription|None of/.test(t)),
      "the actor page's answer",
      60000,
    );
    const footer = await program.evaluate(
      () => document.querySelector("[data-actor-footer]").textContent,
    );
    assert.equal(footer, "Found by name in your subscription’s details.");
    const tiles = await program.evaluate(
      () => document.querySelectorAll("[data-actor-page] [data-catalog-index]").length,
    );
    assert.ok(tiles > 0, "the loopback catalogue's titles with that name");
  });
});
