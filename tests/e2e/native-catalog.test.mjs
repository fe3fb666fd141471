// The real program against the loopback provider: the three kinds of catalogue load into
// the page (in the "catalog" worker), their copies are saved without credentials, and after
// a restart the copies are on screen while the provider answers nothing at all.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFile, rm, writeFile } from "node:fs/promises";
import { filesUnder, finishGuide, isolatedRun, withProgram } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { startProvider } from "../../tools/provider/index.js";

const untilLong = (check, what, ms = 60000) => until(check, what, ms);
const SIZES = { live: 900, movies: 2500, series: 400 };
const ID = "3b7e1c2d-4f5a-4b6c-8d7e-9f0a1b2c3d4e";
const PASSWORD = "Zq8-k3y!pw";

let provider;
let dirs;
let env;

before(async () => {
  provider = await startProvider({
    ...SIZES,
    seed: 31,
    username: "zib",
    password: PASSWORD,
    expDate: 2_000_000_000,
  });
  ({ dirs, env } = await isolatedRun());
});
after(async () => {
  await provider?.close();
  if (dirs) await rm(dirs.root, { recursive: true, force: true });
});

const stateFile = async () =>
  (await filesUnder(dirs.config)).find((f) => f.endsWith("zibtv-state.bin"));
const cacheFile = async (kind) =>
  (await filesUnder(dirs.config)).find((f) => f.endsWith(`catalog-${ID}-${kind}.json`));

const run = (body) => withProgram({ env, timeoutMs: 90000 }, body);

/** The number of items the page's state selects for a view, read from its screen. */
const KIND_VIEW = { live: 2, movies: 4, series: 5 };
async function shownCount(program, kind) {
  return program.evaluate(
    async (index, kind) => {
      document.querySelectorAll('[data-tv-region="menu"] nav button')[index]?.click();
      await new Promise((ok) => setTimeout(ok, 100));
      const text =
        document
          .querySelector(`[data-catalogue="${kind}"] [data-catalogue-items]`)
          ?.getAttribute("data-catalogue-items") ?? "";
      return /^\d+$/.test(text) ? Number(text) : -1;
    },
    KIND_VIEW[kind],
    kind,
  );
}

const allShown = (program) => async () => {
  for (const kind of ["live", "movies", "series"]) {
    if ((await shownCount(program, kind)) !== SIZES[kind]) return false;
  }
  return true;
};

test("loads every kind from the provider, then shows the saved copies before the provider answers", async () => {
  // First run: the first-run guide is finished, which the page saves.
  await run(async (program) => {
    await finishGuide(program);
    await untilLong(async () => {
      const file = await stateFile();
      return (
        file && JSON.parse(JSON.parse(await readFile(file, "utf8")).state).quickStartDone === true
      );
    }, "the first save");
  });
  const file = await stateFile();
  const saved = JSON.parse(JSON.parse(await readFile(file, "utf8")).state);
  Object.assign(saved, {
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
  });
  await writeFile(file, JSON.stringify({ state: JSON.stringify(saved) }));

  // Second run: all three kinds come from the provider, in the catalogue worker.
  await run(async (program) => {
    await untilLong(allShown(program), "every kind in the page's state");
    const usedWorker = await program.evaluate(() =>
      performance.getEntriesByType("resource").some((e) => /catalogWorker-[^/]*\.js$/.test(e.name)),
    );
    assert.equal(usedWorker, true, "the catalogue worker was loaded");
    // The page read the small answers itself; the three lists went to the jobs by address.
    const pageBodies = await program.evaluate(() =>
      performance
        .getEntriesByType("resource")
        .filter((e) => e.name.includes("/__zib_body/"))
        .map((e) => e.decodedBodySize),
    );
    assert.ok(
      pageBodies.length > 0 && pageBodies.every((size) => size >= 0 && size < 100_000),
      `bodies the page read itself: ${pageBodies.join(", ")} bytes`,
    );
    // Films and series keep their version groups beside the copy.
    for (const kind of ["live", "movies", "series"]) {
      await untilLong(async () => {
        const path = await cacheFile(kind);
        const saved = path && JSON.parse(await readFile(path, "utf8"));
        return saved?.catalog?.data && (kind === "live" || saved.groups?.data);
      }, `the saved copy of ${kind}`);
    }
    // The copies went to the program as raw bodies from the workers that made them: the page
    // uploaded none itself.
    const uploads = await program.evaluate(
      () =>
        performance.getEntriesByType("resource").filter((e) => e.name.includes("/__zib_upload/"))
          .length,
    );
    assert.equal(uploads, 0, "uploads made by the page");
  });
  for (const kind of ["live", "movies", "series"]) {
    const text = await readFile(await cacheFile(kind), "utf8");
    assert.equal(text.includes(PASSWORD), false, `the password in the ${kind} copy`);
  }

  // Third run: the provider takes every request and never answers; the copies show anyway.
  provider.setFaults({ stall: true });
  const before = provider.requests.length;
  await run(async (program) => {
    await untilLong(allShown(program), "the saved copies on screen");
  });
  // Live channels were asked for again (and got no answer); films and series saved today were not.
  const asked = provider.requests
    .slice(before)
    .map((r) => new URL(r.url, provider.url).searchParams.get("action"));
  assert.equal(asked.includes("get_vod_streams"), false);
  assert.equal(asked.includes("get_series"), false);
  provider.setFaults(null);
});
