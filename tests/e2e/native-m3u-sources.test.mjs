// Lists and account answers as providers write them, in the real program: a list kept in
// nested folders whose entries are relative to it imports with resolved addresses, and a
// subscription link whose account the provider refuses says so, with the server's words.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFile, rm, writeFile } from "node:fs/promises";
import { startProvider } from "../../tools/provider/index.js";
import { filesUnder, isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { savedPlaylist } from "./lib/savedPlaylist.mjs";
import { until } from "./lib/until.mjs";

const LIVE = 6;
let provider;
let dirs;
let env;

before(async () => {
  provider = await startProvider({ live: LIVE, movies: 1, series: 1 });
  ({ dirs, env } = await isolatedRun());
  await writeGuidedState(dirs.config, {});
});
after(async () => {
  await provider.close();
  await rm(dirs.root, { recursive: true, force: true });
});

/** The saved list's channels, read back through the program's own unprotect command. */
async function savedStreams(program) {
  const file = (await filesUnder(dirs.config)).find((f) => f.endsWith("/zibtv-state.bin"));
  if (!file) return undefined;
  const state = JSON.parse(JSON.parse(await readFile(file, "utf8")).state);
  if (state.source !== "m3u") return undefined;
  return (await savedPlaylist(program, dirs.config))?.streams;
}

/** Types an address into the list import and sends it. */
function submitAddress(program, address) {
  return program.evaluate((address) => {
    const field = document.querySelector("[data-m3u-form] input");
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, address);
    field.dispatchEvent(new Event("input", { bubbles: true }));
    document.querySelector('[data-m3u-form] button[type="submit"]').click();
  }, address);
}

const message = (program) =>
  program.evaluate(() => document.querySelector("[data-m3u-message]")?.textContent ?? "");

test("a nested list with relative entries, then a refused subscription link", async () => {
  await withProgram({ env }, async (program) => {
    await program.evaluate(async () => {
      [...document.querySelectorAll('[data-tv-region="menu"] nav button')]
        .find((b) => b.getAttribute("aria-label") === "Settings")
        .click();
      for (
        let i = 0;
        i < 100 && !document.querySelector('[data-settings-category="advanced"]');
        i++
      )
        await new Promise((ok) => setTimeout(ok, 50));
      document.querySelector('[data-settings-category="advanced"]').click();
    });
    await program.waitFor(() => document.querySelector("[data-m3u-form]") !== null);

    // Entries "../../../live/…" and "/live/…" of /lists/fr/tnt/all.m3u reach the stream routes.
    await submitAddress(
      program,
      `${provider.url}/lists/fr/tnt/all.m3u?username=${provider.username}&password=${provider.password}`,
    );
    await program.waitFor(() =>
      /imported|could not|No channels/.test(
        document.querySelector("[data-m3u-message]")?.textContent ?? "",
      ),
    );
    assert.equal(await message(program), `${LIVE} channels imported from 127.0.0.1.`);
    const streams = await until(async () => {
      const saved = await savedStreams(program);
      return saved?.length === LIVE ? saved : undefined;
    }, "the nested list saved");
    assert.deepEqual(
      streams.slice(0, 2).map((s) => s.direct_source),
      [1, 2].map((id) => `${provider.url}/live/${provider.username}/${provider.password}/${id}.ts`),
    );

    // The account is refused; the get.php list is still imported, after the refusal.
    provider.setFaults("refuse=Expired");
    try {
      await submitAddress(
        program,
        `${provider.url}/get.php?username=${provider.username}&password=${provider.password}`,
      );
      await program.waitFor(() => document.querySelector("[data-link-yes]") !== null);
      await program.evaluate(() => document.querySelector("[data-link-yes]").click());
      await program.waitFor(() =>
        /imported from|could not|No channels/.test(
          document.querySelector("[data-m3u-message]")?.textContent ?? "",
        ),
      );
      assert.equal(
        await message(program),
        "The subscription refused this account: only the list is imported. Server message: " +
          "“Account expired: please contact your reseller”. 7 channels imported from 127.0.0.1.",
      );
      // Nothing was added as a subscription: the list alone is the source.
      const fallback = await until(async () => {
        const saved = await savedStreams(program);
        return saved?.length === LIVE + 1 ? saved : undefined;
      }, "the get.php list saved");
      assert.equal(fallback[0].direct_source, streams[0].direct_source);
      if (process.env.ZIB_SHOT) await writeFile(process.env.ZIB_SHOT, await program.screenshot());
    } finally {
      provider.setFaults(null);
    }
  });
});
