// The real program keeps its state across a restart, and no password nor an address that
// carries one lies in the clear in the roaming folder.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFile, rm, stat, writeFile } from "node:fs/promises";
import { filesUnder, finishGuide, isolatedRun, withProgram } from "./lib/programRuns.mjs";
import { savedPlaylist } from "./lib/savedPlaylist.mjs";
import { until } from "./lib/until.mjs";

const PASSWORD = "pa55 w0rd!";
const USER = "jo";
const PLAYLIST_ADDRESS = `http://provider.test:8080/live/${USER}/pa55w0rd/1.ts`;
const SUBSCRIPTION = {
  id: "6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f",
  name: "provider.test",
  baseUrl: "http://provider.test:8080",
  username: USER,
  password: PASSWORD,
  createdAt: 1,
};
// Every form in which the secrets could reach a file.
const FORBIDDEN = [
  PASSWORD,
  encodeURIComponent(PASSWORD),
  new URLSearchParams([["", PASSWORD]]).toString().slice(1),
  "pa55w0rd",
  PLAYLIST_ADDRESS,
];

let dirs;
let env;

before(async () => {
  ({ dirs, env } = await isolatedRun());
});
after(async () => {
  await rm(dirs.root, { recursive: true, force: true });
});

async function stateFile() {
  return (await filesUnder(dirs.config)).find((file) => file.endsWith("zibtv-state.bin"));
}

async function savedState() {
  const file = await stateFile();
  if (!file) return undefined;
  return JSON.parse(JSON.parse(await readFile(file, "utf8")).state);
}

const run = (body) => withProgram({ env }, body);

const home = (program) =>
  program.evaluate(() => ({
    guide: document.querySelector("[data-quick-start]") !== null,
    setupHint: document.querySelector("[data-home] button") !== null,
    storageBanner: document.querySelector('[role="alert"]')?.textContent ?? null,
  }));

test("a setting and a subscription survive restarts, protected at rest", async () => {
  // First run: the first-run guide is finished, which the page saves.
  await run(async (program) => {
    assert.equal((await home(program)).guide, true);
    await finishGuide(program);
    await until(async () => (await savedState())?.quickStartDone === true, "the first save");
  });

  // A subscription and an imported list as an older version wrote them: in clear.
  const file = await stateFile();
  const saved = await savedState();
  Object.assign(saved, {
    profiles: [SUBSCRIPTION],
    source: "m3u",
    playlist: {
      streams: [
        {
          stream_id: 1,
          num: 1,
          name: "Une",
          stream_type: "live",
          direct_source: PLAYLIST_ADDRESS,
        },
      ],
      categories: [],
    },
  });
  await writeFile(file, JSON.stringify({ state: JSON.stringify(saved) }, null, 2));

  // Second run: both are back, and the file is written again at once, protected.
  await run(async (program) => {
    assert.deepEqual(await home(program), {
      guide: false,
      setupHint: false,
      storageBanner: null,
    });
    const protectedState = await until(async () => {
      const state = await savedState();
      return state && state.playlist === undefined ? state : undefined;
    }, "the protected rewrite");
    const sealed = protectedState.profiles[0].password;
    assert.match(sealed, /^zibtv-protected:1:/);
    // The list in its own file, sealed: it opens back to the same channels.
    const list = await until(() => savedPlaylist(program, dirs.config), "the list's own file");
    assert.equal(list.streams[0].direct_source, PLAYLIST_ADDRESS);
    const opened = await program.invoke("unprotect_secrets", {
      texts: [sealed],
    });
    assert.deepEqual(opened, { ok: true, value: [PASSWORD] });
  });

  for (const path of await filesUnder(dirs.config)) {
    const text = await readFile(path, "utf8");
    for (const secret of FORBIDDEN)
      assert.equal(text.includes(secret), false, `${secret} in ${path}`);
  }
  const keyFile = (await filesUnder(dirs.data)).find((path) => path.endsWith("zibtv-secrets.key"));
  assert.ok(keyFile, "the key lives in the local folder");
  assert.equal((await stat(keyFile)).mode & 0o777, 0o600);

  // Third run: read back from the protected form, nothing lost.
  await run(async (program) => {
    assert.deepEqual(await home(program), {
      guide: false,
      setupHint: false,
      storageBanner: null,
    });
    const restored = await savedState();
    assert.equal(restored.profiles[0].id, SUBSCRIPTION.id);
    assert.equal(restored.quickStartDone, true);
  });
});
