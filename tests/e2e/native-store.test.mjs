// The store service from the page inside the real program: load, set, save and close, the
// file on disk, what the page may not do, and the values read back after a restart.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readdir, readFile, rm, stat } from "node:fs/promises";
import { join } from "node:path";
import { makeXdgDirs, startProgram, xdgEnv } from "./lib/program.mjs";

const FILE = "e2e-store.json";
const PAGE_OPTIONS = { autoSave: false, defaults: {} };
const VALUE = { text: 'héllo "quoted"', list: [1, 2.5, null] };

let dirs;
let env;

before(async () => {
  dirs = await makeXdgDirs();
  env = { ...xdgEnv(dirs), DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(dirs.root, "no-bus")}` };
});
after(async () => {
  await rm(dirs.root, { recursive: true, force: true });
});

// The store folder is the one folder under the roaming root that holds the file.
async function storeFile(name) {
  for (const entry of await readdir(dirs.config, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && entry.name === name)
      return join(entry.parentPath ?? entry.path, entry.name);
  }
  return undefined;
}

async function run(body) {
  const program = await startProgram({ env });
  let result;
  try {
    result = await body(program);
  } finally {
    const { programExited } = await program.close();
    assert.equal(programExited, true, "the program ended by itself");
  }
  return result;
}

async function ok(program, cmd, args) {
  const answer = await program.invoke(cmd, args);
  assert.equal(answer.ok, true, `${cmd}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

test("a store written from the page is read back after a restart", async () => {
  await run(async (program) => {
    const rid = await ok(program, "plugin:store|load", { path: FILE, options: PAGE_OPTIONS });
    assert.equal(typeof rid, "number");
    // The same path is the same store.
    assert.equal(
      await ok(program, "plugin:store|load", { path: FILE, options: PAGE_OPTIONS }),
      rid,
    );
    assert.equal(await ok(program, "plugin:store|set", { rid, key: "k", value: VALUE }), null);
    assert.deepEqual(await ok(program, "plugin:store|get", { rid, key: "k" }), [VALUE, true]);
    assert.deepEqual(await ok(program, "plugin:store|get", { rid, key: "missing" }), [null, false]);
    assert.equal(await ok(program, "plugin:store|length", { rid }), 1);
    assert.equal(await storeFile(FILE), undefined, "nothing written before save");
    assert.equal(await ok(program, "plugin:store|save", { rid }), null);

    const file = await storeFile(FILE);
    assert.ok(file, "save wrote the file");
    assert.equal(
      await readFile(file, "utf8"),
      '{\n  "k": {\n    "list": [\n      1,\n      2.5,\n      null\n    ],\n    "text": "héllo \\"quoted\\""\n  }\n}',
    );
    assert.equal((await stat(file)).mode & 0o777, 0o600);

    // What the page may not call or reach.
    const refused = await program.invoke("plugin:store|has", { rid, key: "k" });
    assert.deepEqual(refused, { ok: false, value: "Command plugin:store|has not allowed by ACL" });
    const escaping = await program.invoke("plugin:store|load", {
      path: "../escape.json",
      options: PAGE_OPTIONS,
    });
    assert.equal(escaping.ok, false);
    assert.match(String(escaping.value), /^invalid store path: /);

    assert.equal(await ok(program, "plugin:resources|close", { rid }), null);
    const closed = await program.invoke("plugin:store|get", { rid, key: "k" });
    assert.deepEqual(closed, { ok: false, value: `The resource id ${rid} is invalid.` });

    // Left unsaved on purpose: the exit writes every open store.
    const open = await ok(program, "plugin:store|load", {
      path: "e2e-exit.json",
      options: PAGE_OPTIONS,
    });
    await ok(program, "plugin:store|set", { rid: open, key: "atExit", value: true });
  });

  const atExit = await storeFile("e2e-exit.json");
  assert.ok(atExit, "the exit saved the open store");
  assert.deepEqual(JSON.parse(await readFile(atExit, "utf8")), { atExit: true });

  await run(async (program) => {
    const rid = await ok(program, "plugin:store|load", { path: FILE, options: PAGE_OPTIONS });
    assert.deepEqual(await ok(program, "plugin:store|get", { rid, key: "k" }), [VALUE, true]);
    assert.deepEqual(await ok(program, "plugin:store|keys", { rid }), ["k"]);
    await ok(program, "plugin:resources|close", { rid });
  });
});
