// The search in the real program against the loopback provider: two letters on the
// on-screen keyboard show its channels, films and series; pressing a channel asks the
// provider for its stream; after a restart the query is offered again, read back from
// "zibtv-search.bin".
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFile, rm } from "node:fs/promises";
import { filesUnder, isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";

const ID = "5c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e4f";
const PASSWORD = "Srch-pw!9";
let provider;
let dirs;
let env;

before(async () => {
  provider = await startProvider({
    live: 300,
    movies: 1500,
    series: 300,
    seed: 36,
    username: "zib",
    password: PASSWORD,
    expDate: 2_000_000_000,
  });
  ({ dirs, env } = await isolatedRun());
  await writeGuidedState(dirs.config, {
    profiles: [
      {
        id: ID,
        name: "Loopback",
        baseUrl: provider.url,
        username: "zib",
        password: PASSWORD,
        createdAt: 1,
      },
    ],
    activeProfileId: ID,
    source: "xtream",
    view: "home",
  });
});
after(async () => {
  await provider?.close();
  if (dirs) await rm(dirs.root, { recursive: true, force: true });
});

const run = (body) => withProgram({ env, timeoutMs: 120000 }, body);
// The television layout has no header: its side menu's first item opens the search.
const openSearch = (program) =>
  program.evaluate(() => {
    document.querySelector('[data-tv-region="menu"] nav button[aria-label="Search"]').click();
  });

test("two letters show every kind, a channel starts, the query comes back after a restart", async () => {
  await run(async (program) => {
    await openSearch(program);
    await until(
      () => program.evaluate(() => !!document.querySelector("[data-search-key='0']")),
      "the keyboard",
      30000,
    );
    await program.evaluate(() => {
      document.querySelector("[data-search-key='3']").click();
      document.querySelector("[data-search-key='4']").click();
    });
    await until(
      () =>
        program.evaluate(() =>
          ["live", "movie", "series"].every((kind) =>
            document.querySelector(`[data-result="${kind}"]`),
          ),
        ),
      "channels, films and series found",
      90000,
    );
    const asked = provider.requests.length;
    await program.evaluate(() => document.querySelector('[data-result="live"]').click());
    await until(
      async () => provider.requests.slice(asked).some((r) => /\/live\/zib\//.test(r.url)),
      "the channel's stream asked of the provider",
      30000,
    );
  });
  const file = (await filesUnder(dirs.config)).find((f) => f.endsWith("zibtv-search.bin"));
  assert.ok(file, "zibtv-search.bin written");
  assert.deepEqual(JSON.parse(await readFile(file, "utf8")).recent, {
    main: ["de"],
  });

  await run(async (program) => {
    await openSearch(program);
    await until(
      () => program.evaluate(() => document.querySelector("[data-recent]")?.textContent === "de"),
      "the query among the recent searches",
      30000,
    );
  });
});
