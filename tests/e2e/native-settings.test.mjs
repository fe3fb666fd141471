// The real program's settings page: each device setting changes on screen and survives a
// restart; an M3U list from a loopback address and from a file replaces the live source;
// erasing local data brings the first-run guide back.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { readFile, rm, writeFile } from "node:fs/promises";
import { filesUnder, isolatedRun, withProgram, writeSavedState } from "./lib/programRuns.mjs";
import { savedPlaylist } from "./lib/savedPlaylist.mjs";
import { until } from "./lib/until.mjs";

const list = (...names) =>
  [
    "#EXTM3U",
    ...names.flatMap((n) => [`#EXTINF:-1 group-title="News",${n}`, `http://127.0.0.1:9/${n}.ts`]),
  ].join("\n");

let dirs;
let env;
let server;
let listUrl;
const agents = [];

before(async () => {
  ({ dirs, env } = await isolatedRun());
  server = createServer((req, res) => {
    agents.push(req.headers["user-agent"]);
    if (req.url !== "/remote.m3u") return res.writeHead(404).end();
    res.writeHead(200, { "content-type": "audio/x-mpegurl" }).end(list("Remote One", "Remote Two"));
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  listUrl = `http://127.0.0.1:${server.address().port}/remote.m3u`;
});
after(async () => {
  await new Promise((ok) => server.close(ok));
  await rm(dirs.root, { recursive: true, force: true });
});

const run = (body) => withProgram({ env }, body);

async function stateFile() {
  return (await filesUnder(dirs.config)).find((file) => file.endsWith("/zibtv-state.bin"));
}

async function savedState() {
  const file = await stateFile();
  return file ? JSON.parse(JSON.parse(await readFile(file, "utf8")).state) : undefined;
}

// The names of the imported channels, from the saved (protected) list.
async function savedChannelNames(program) {
  const state = await savedState();
  if (state?.source !== "m3u") return undefined;
  const list = await savedPlaylist(program, dirs.config);
  return list?.streams.map((s) => s.name).join(",");
}

function openCategory(program, id) {
  return program.evaluate(async (id) => {
    if (!document.querySelector("[data-settings]")) {
      const labels = ["Réglages", "Einstellungen", "Settings", "Impostazioni"];
      const items = document.querySelectorAll('[data-tv-region="menu"] nav button');
      [...items].find((b) => labels.includes(b.getAttribute("aria-label"))).click();
    }
    for (let i = 0; i < 100 && !document.querySelector(`[data-settings-category="${id}"]`); i++) {
      await new Promise((ok) => setTimeout(ok, 50));
    }
    document.querySelector(`[data-settings-category="${id}"]`).click();
    return true;
  }, id);
}

// [category, group selector, value picked]
const SETTINGS = [
  ["playback", '[data-settings-section="buffer"]', "large"],
  ["playback", '[data-settings-section="player"]', "external"],
  ["playback", '[data-setting="stillWatching"]', "4"],
  ["playback", '[data-setting="startScreen"]', "lastChannel"],
  ["playback", '[data-setting="groupQualities"]', "false"],
  ["display", '[data-settings-section="density"]', "xlarge"],
  ["languages", '[data-settings-section="locale"]', "it"],
];

const pressed = (program, group) =>
  program.evaluate(
    (group) =>
      document.querySelector(`${group} [aria-pressed="true"]`)?.getAttribute("data-choice") ?? null,
    group,
  );

test("device settings, M3U imports and erasing, across restarts", async () => {
  // A finished first-run guide, as an earlier run would have saved it.
  const identifier = await run((program) => program.invoke("plugin:app|identifier"));
  assert.equal(identifier.ok, true);
  await writeSavedState(
    dirs.config,
    { version: 1, quickStartDone: true, locale: "en" },
    identifier.value,
  );

  await run(async (program) => {
    const before = await program.evaluate(() => document.documentElement.style.fontSize);
    for (const [category, group, value] of SETTINGS) {
      await openCategory(program, category);
      await program.waitFor((group) => document.querySelector(group) !== null, group);
      await program.evaluate(
        (group, value) => document.querySelector(`${group} [data-choice="${value}"]`).click(),
        group,
        value,
      );
      await program.waitFor(
        (group, value) =>
          document.querySelector(`${group} [aria-pressed="true"]`)?.getAttribute("data-choice") ===
          value,
        group,
        value,
      );
    }
    assert.equal(await program.evaluate(() => document.documentElement.lang), "it");
    assert.notEqual(await program.evaluate(() => document.documentElement.style.fontSize), before);

    // A list from a loopback address, then one from a file: each replaces the live source.
    await openCategory(program, "advanced");
    await program.waitFor(() => document.querySelector("[data-m3u-form]") !== null);
    await program.evaluate((url) => {
      const field = document.querySelector("[data-m3u-form] input");
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, url);
      field.dispatchEvent(new Event("input", { bubbles: true }));
      document.querySelector('[data-m3u-form] button[type="submit"]').click();
    }, listUrl);
    await program.waitFor(() =>
      /2/.test(document.querySelector("[data-m3u-message]")?.textContent ?? ""),
    );
    assert.equal(
      await until(() => savedChannelNames(program), "the remote list saved"),
      "Remote One,Remote Two",
    );
    assert.ok(agents.includes("ZibTV/0.1.0"), `User-Agent sent: ${agents.join(" | ")}`);

    await program.evaluate(
      (text) => {
        const input = document.querySelector("[data-m3u-file]");
        const files = new DataTransfer();
        files.items.add(new File([text], "mine.m3u", { type: "audio/x-mpegurl" }));
        input.files = files.files;
        input.dispatchEvent(new Event("change", { bubbles: true }));
      },
      list("File One", "File Two", "File Three"),
    );
    await program.waitFor(() =>
      /mine\.m3u/.test(document.querySelector("[data-m3u-message]")?.textContent ?? ""),
    );
    const fromFile = async () => {
      const names = await savedChannelNames(program);
      return names?.startsWith("File") ? names : undefined;
    };
    assert.equal(await until(fromFile, "the file list saved"), "File One,File Two,File Three");
  });

  await run(async (program) => {
    assert.equal(await program.evaluate(() => document.documentElement.lang), "it");
    for (const [category, group, value] of SETTINGS) {
      await openCategory(program, category);
      await program.waitFor((group) => document.querySelector(group) !== null, group);
      assert.equal(await pressed(program, group), value, group);
    }
    assert.equal(await savedChannelNames(program), "File One,File Two,File Three");

    // Erasing local data, confirmed, brings the first-run guide back.
    await openCategory(program, "advanced");
    await program.waitFor(() => document.querySelector("[data-erase]") !== null);
    await program.evaluate(() => document.querySelector("[data-erase]").click());
    await program.waitFor(() => document.querySelector("[data-erase-confirm]") !== null);
    assert.equal(
      await program.evaluate(() => document.querySelector("[data-quick-start]") === null),
      true,
    );
    await program.evaluate(() => document.querySelector("[data-erase-confirm]").click());
    await program.waitFor(() => document.querySelector("[data-quick-start]") !== null);
    await until(async () => (await savedState())?.quickStartDone === false, "the erase saved");
  });
});
