// Two instances of the test program link through the loopback household service: one shows a
// code, the other types it, the first is asked and says yes by the remote's keys, the second
// says done only then, and both end in one household with each other's devices, the sent
// subscription and the sender's favourites.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { access, readFile, rm } from "node:fs/promises";
import { join } from "node:path";
import { startProgram, testBuildDir, testProgramPath } from "./lib/program.mjs";
import { isolatedRun, writeGuidedState } from "./lib/programRuns.mjs";
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { remoteKey } from "./lib/focusCheck.mjs";
import {
  clickButton,
  devicesListed,
  joinQuestion,
  linkStatusStarting,
  openSyncSection,
  shownCode,
  typeCode,
} from "./fixtures/householdSync/programSync.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { startSyncService } from "../../tools/sync/index.js";
import { TEST_SYNC_PORT, testBuildFiles } from "../../tools/sync/testBuild.js";

const TIMEOUT = 120000;
const SUBSCRIPTION_ID = "0c1d2e3f-4a5b-4c6d-8e7f-a1b2c3d4e5f6";
let service;
let provider;
const runs = [];

before(async () => {
  await access(testProgramPath).catch(() => {
    throw new Error(`no test program at ${testProgramPath}: build with scripts/build`);
  });
  service = await startSyncService({ port: TEST_SYNC_PORT, tls: testBuildFiles(testBuildDir) });
  provider = await startProvider({ live: 3, movies: 3, series: 1, trailers: false });
});
after(async () => {
  await Promise.all([service?.close(), provider?.close()]);
  for (const dirs of runs) await rm(dirs.root, { recursive: true, force: true });
});

/** The saved state of a run as the program last wrote it. */
async function savedState(dirs) {
  const file = join(dirs.config, "app.zibtv.player", "zibtv-state.bin");
  const text = await readFile(file, "utf8").catch(() => null);
  return text === null ? null : JSON.parse(JSON.parse(text).state);
}

/** Polls `read` until it gives a truthy value; `what` names it in the failure. */
async function until(read, what, timeoutMs = TIMEOUT) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await read();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`never ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

/** One program on a run of its own; the saved state is written before it starts. */
async function start(state) {
  const { dirs, env } = await isolatedRun();
  runs.push(dirs);
  await writeGuidedState(dirs.config, state);
  const program = await startProgram({ env, timeoutMs: TIMEOUT, program: testProgramPath });
  await program.waitFor(() => document.querySelector('[data-testid="app-root"]') !== null);
  await program.waitFor(openSyncSection);
  return { program, dirs };
}

test(
  "two programs link through the household service and converge",
  { timeout: 600000 },
  async () => {
    // One after the other: each takes a display of its own, found free when it starts.
    const receiver = await start({});
    let sender;
    try {
      sender = await start({ ...loopbackSubscription(provider, SUBSCRIPTION_ID), favorites: [2] });
      const [r, s] = [receiver.program, sender.program];

      await r.waitFor(clickButton, "Show a code");
      const code = await r.waitFor(shownCode);
      await s.waitFor(clickButton, "Enter a code");
      await s.waitFor(typeCode, `${code.slice(0, 3)} ${code.slice(3, 6)} ${code.slice(6)}`);
      await s.waitFor(clickButton, "Link");

      assert.match(await r.waitFor(joinQuestion), /^Join .+’s household\?/);
      await r.waitFor(() => document.activeElement?.matches("[data-link-yes]"));
      // The sender waits for that answer and claims nothing before it.
      await s.waitFor(linkStatusStarting, "Now choose");
      await remoteKey(r, "OK");

      await s.waitFor(linkStatusStarting, "Done");
      await r.waitFor(linkStatusStarting, "This device is linked with");
      await Promise.all([r.waitFor(devicesListed, 2), s.waitFor(devicesListed, 2)]);

      // What the sender had reaches the receiver: the subscription with the link, the
      // favourites through the household's records.
      const received = await until(async () => {
        const state = await savedState(receiver.dirs);
        return state?.favorites?.includes(2) && state;
      }, "the sender's favourites on the receiver");
      assert.deepEqual(
        received.profiles.map((p) => [p.name, p.baseUrl]),
        [["Loopback", provider.url]],
      );
    } finally {
      await sender?.program.close();
      await receiver.program.close();
    }
  },
);
