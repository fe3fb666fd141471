// Start-up of the page inside the real program: it knows it runs in the program, reads its
// saved state through its own bridge helpers, and the program's secret commands answer them.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { makeXdgDirs, startProgram, xdgEnv } from "./lib/program.mjs";
import { playlistFile, savedPlaylist } from "./lib/savedPlaylist.mjs";
import { until } from "./lib/until.mjs";

const untilT = (check, what) => until(check, what, TIMEOUT);
const TIMEOUT = 120000;
const PROTECTED = /^zibtv-protected:1:/;
const ADDRESS = "http://provider.test:8080/live/jo/pa55w0rd/1.ts";
const LIST = JSON.stringify({
  streams: [{ stream_id: 1, num: 1, name: "Une", stream_type: "live", direct_source: ADDRESS }],
  categories: [],
});

let dirs;
let env;
let stateFile;

before(async () => {
  dirs = await makeXdgDirs();
  // No Secret Service for this run: the key goes to the local folder, never to the user's keyring.
  env = { ...xdgEnv(dirs), DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(dirs.root, "no-bus")}` };
  stateFile = join(dirs.config, "app.zibtv.player", "zibtv-state.bin");
});
after(async () => {
  await rm(dirs.root, { recursive: true, force: true });
});

async function savedState() {
  const text = await readFile(stateFile, "utf8").catch(() => null);
  return text === null ? null : JSON.parse(JSON.parse(text).state);
}

async function run(body) {
  const program = await startProgram({ env, timeoutMs: TIMEOUT });
  try {
    return await body(program);
  } finally {
    await program.close();
  }
}

test("the page reads its saved state in the program and the secret commands answer it", async () => {
  // A channel list sealed by this user's key, as an earlier run would have saved it.
  const sealed = await run(async (program) => {
    const answer = await program.invoke("protect_secrets", { texts: [LIST] });
    assert.equal(answer.ok, true, JSON.stringify(answer));
    assert.match(answer.value[0], PROTECTED);
    return answer.value[0];
  });
  await mkdir(join(dirs.config, "app.zibtv.player"), { recursive: true });
  const viewer = (id, name) => ({ id, name, color: 0, kids: false, at: 1 });
  const record = {
    version: 1,
    quickStartDone: true,
    viewers: [viewer("main", "Anna"), viewer("bob", "Bob")],
    activeViewerId: "main",
    source: "m3u",
    playlist: sealed,
  };
  await writeFile(stateFile, JSON.stringify({ state: JSON.stringify(record) }));

  await run(async (program) => {
    // Read through the program's store (nothing is read outside it): two viewers, so who
    // is watching opens; the list was opened by the program, so its source shows.
    const viewers = await program.waitFor(() => {
      const buttons = document.querySelectorAll("[data-who-is-watching] button[data-viewer]");
      return buttons.length ? Array.from(buttons, (b) => b.getAttribute("aria-label")) : null;
    });
    assert.deepEqual(viewers, ["Anna", "Bob"]);
    assert.equal(
      await program.evaluate(() => document.querySelector(".tv-brand .text-sm")?.textContent),
      "M3U",
    );

    await program.evaluate(() => document.querySelector('[data-viewer="bob"]').click());
    const saved = await untilT(async () => {
      const state = await savedState();
      return state?.activeViewerId === "bob" ? state : undefined;
    }, "the choice of viewer saved");
    // The Linux program is the desktop host: its default is the automatic player choice.
    assert.equal(saved.playbackPreference, "auto");
    // Moved out of the record to its own file, sealed; it opens back to the same list.
    assert.equal(saved.playlist, undefined);
    const list = await untilT(() => savedPlaylist(program, dirs.config), "the list's own file");
    assert.deepEqual(list, JSON.parse(LIST));
  });
  assert.equal((await readFile(stateFile, "utf8")).includes(ADDRESS), false);
  assert.equal((await readFile(await playlistFile(dirs.config), "utf8")).includes(ADDRESS), false);

  // A restart finds the list in its own file: its source shows again.
  await run(async (program) => {
    await program.waitFor(() => document.querySelector("[data-who-is-watching]") !== null);
    assert.equal(
      await program.evaluate(() => document.querySelector(".tv-brand .text-sm")?.textContent),
      "M3U",
    );
  });
});
