// The household crypto and client in the test program, bundled into its page: the known
// answers on WebKit's WebCrypto, and all eight operations through the HTTP bridge over HTTPS
// to the loopback household service, whose certificate authority only the test program trusts.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { randomBytes, randomUUID } from "node:crypto";
import { access, mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { startProgram, testBuildDir, testProgramPath } from "./lib/program.mjs";
import { filesUnder, isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { until } from "./lib/until.mjs";
import { bundlePageScript, webModule } from "./lib/page-script.mjs";
import { startSyncService } from "../../tools/sync/index.js";
import { TEST_SYNC_BASE, TEST_SYNC_PORT, testBuildFiles } from "../../tools/sync/testBuild.js";

let service;
let program;

const pageScript = () =>
  bundlePageScript(
    `import * as crypto from ${webModule("household/sync/crypto.ts")};
import { syncApi, SyncHttpError } from ${webModule("household/sync/syncApi.ts")};
(globalThis as any).__household = { ...crypto, syncApi, SyncHttpError };
`,
    // The page's own build setting of the test program.
    {
      define: {
        "import.meta.env.VITE_SYNC_SERVER_BASE": JSON.stringify(TEST_SYNC_BASE),
        "import.meta.env": "{}",
      },
    },
  );

before(async () => {
  await access(testProgramPath).catch(() => {
    throw new Error(`no test program at ${testProgramPath}: build with scripts/build`);
  });
  service = await startSyncService({
    port: TEST_SYNC_PORT,
    tls: testBuildFiles(testBuildDir),
  });
  program = await startProgram({ program: testProgramPath, timeoutMs: 120000 });
  const source = await pageScript();
  await program.runScript(source);
});
after(async () => {
  await program?.close();
  await service?.close();
});

test("the known answers on the program's WebCrypto", async () => {
  const answers = await program.evaluate(async () => {
    const h = window.__household;
    const keys = await h.deriveHouseholdKeys(new Uint8Array(32));
    const sealed = await h.sealValue(keys.enc, {
      k: "p|pin",
      v: { hash: "", at: 1 },
    });
    return {
      gid: keys.gid,
      token: keys.token,
      name: await h.itemName(keys, "p|pin"),
      opened: await h.openValue(keys.enc, sealed),
      extractable: keys.enc.extractable || keys.mac.extractable,
    };
  });
  assert.deepEqual(answers, {
    gid: "a585dde7727324f149cf46acecc78c5e",
    token: "D75Wkim0D7XisktQeNhraJUvVpuUthgYzelmsbWv4j8",
    name: "10Cdjeg_thuipNNOl5cao41vPAT4h_mo",
    opened: { k: "p|pin", v: { hash: "", at: 1 } },
    extractable: false,
  });
});

test("the eight operations through the bridge over HTTPS", async () => {
  const outcome = await program.evaluate(async () => {
    const { deriveHouseholdKeys, itemName, sealValue, openValue, syncApi } = window.__household;
    const secret = crypto.getRandomValues(new Uint8Array(32));
    const keys = await deriveHouseholdKeys(secret);
    const status = (promise) =>
      promise.then(
        (value) => ({ value: value === undefined ? null : value }),
        (error) => ({ error: error.status ?? String(error) }),
      );
    const out = {};
    out.register = await status(syncApi.register(keys.gid, keys.token));
    const item = async (key, value, t) => ({
      k: await itemName(keys, key),
      v: await sealValue(keys.enc, { k: key, v: value }),
      t,
    });
    out.push = await status(
      syncApi.push(keys.gid, keys.token, [
        await item("v|main", { name: "Me" }, 5),
        await item("p|pin", null, 6),
      ]),
    );
    const page = await syncApi.pull(keys.gid, keys.token, 0);
    out.pulled = await Promise.all(page.items.map((i) => openValue(keys.enc, i.v)));
    out.rev = page.rev;
    out.wrongToken = await status(syncApi.pull(keys.gid, "not-the-token", 0));
    out.openLink = await status(syncApi.openLink("slot-e2e", "pub-a"));
    out.lookupLink = await status(syncApi.lookupLink("slot-e2e"));
    out.collectEarly = await status(syncApi.collectLink("slot-e2e"));
    out.answerLink = await status(syncApi.answerLink("slot-e2e", "pub-b", "box"));
    out.collectLink = await status(syncApi.collectLink("slot-e2e"));
    out.remove = await status(syncApi.remove(keys.gid, keys.token));
    out.afterRemove = await status(syncApi.pull(keys.gid, keys.token, 0));
    return out;
  });
  assert.deepEqual(outcome, {
    register: { value: null },
    push: { value: null },
    pulled: [
      { k: "v|main", v: { name: "Me" } },
      { k: "p|pin", v: null },
    ],
    rev: 2,
    wrongToken: { error: 403 },
    openLink: { value: true },
    lookupLink: { value: { pub: "pub-a" } },
    collectEarly: { value: null },
    answerLink: { value: null },
    collectLink: { value: { pub: "pub-b", box: "box" } },
    remove: { value: null },
    afterRemove: { error: 404 },
  });
  const seen = service.requests.filter((r) => r.op).map((r) => r.op);
  for (const op of [
    "register",
    "push",
    "pull",
    "remove",
    "openLink",
    "lookupLink",
    "answerLink",
    "collectLink",
  ]) {
    assert.ok(seen.includes(op), `${op} reached the service`);
  }
  // The bridge asks no preflight: it is not the page's own fetch.
  assert.equal(
    service.requests.some((r) => r.method === "OPTIONS"),
    false,
  );
});

/** Every form in which these bytes could be written down. */
function encodings(bytes) {
  const base64 = bytes.toString("base64");
  return [
    base64,
    base64.replace(/=+$/, ""),
    bytes.toString("base64url"),
    bytes.toString("hex"),
    bytes.toString("hex").toUpperCase(),
  ];
}

test("an older membership with a clear secret syncs, is rewritten protected and stays", async () => {
  // The household, as another device made it: its favourites list on the service.
  const secretBytes = randomBytes(32);
  const secret = secretBytes.toString("base64url");
  // An older device seals {k, v}; a current one seals the stamp too and binds the name.
  const pushList = (ids, t, current) =>
    program.evaluate(
      async (bytes, ids, t, current) => {
        const h = window.__household;
        const keys = await h.deriveHouseholdKeys(new Uint8Array(bytes));
        await h.syncApi.register(keys.gid, keys.token);
        const k = await h.itemName(keys, "l|fav|live");
        const v = current
          ? await h.sealValue(keys.enc, { k: "l|fav|live", v: { ids }, t }, k)
          : await h.sealValue(keys.enc, { k: "l|fav|live", v: { ids } });
        const item = { k, v, t };
        await h.syncApi.push(keys.gid, keys.token, [item]);
        return keys.token;
      },
      [...secretBytes],
      ids,
      t,
      current,
    );
  const token = await pushList([42], Date.now(), false);

  const { dirs, env } = await isolatedRun();
  try {
    await writeGuidedState(dirs.config, {});
    const folder = join(dirs.config, "app.zibtv.player");
    await mkdir(folder, { recursive: true });
    const older = { secret, deviceId: randomUUID(), deviceName: "Older", rev: 0, known: {} };
    await writeFile(join(folder, "zibtv-sync.bin"), JSON.stringify({ config: older }));
    const stored = async () =>
      JSON.parse(await readFile(join(folder, "zibtv-sync.bin"), "utf8")).config;
    const favourites = async () =>
      JSON.parse(JSON.parse(await readFile(join(folder, "zibtv-state.bin"), "utf8")).state)
        .favorites;
    const options = { program: testProgramPath, env, timeoutMs: 120000 };

    await withProgram(options, async () => {
      await until(async () => (await favourites())?.includes(42), "the pulled favourites");
      const config = await until(async () => {
        const config = await stored();
        return config.secret.startsWith("zibtv-protected:1:") && config.rev > 0 && config;
      }, "the protected rewrite");
      assert.equal(config.deviceId, older.deviceId);
    });

    // Another device changes the list; the restarted program, reading its protected
    // secret, is still a member and takes it.
    await pushList([42, 43], Date.now() + 3_600_000, true);
    await withProgram(options, async () => {
      await until(
        async () => JSON.stringify(await favourites()) === "[42,43]",
        "the list after a restart",
      );
    });

    const forbidden = [...encodings(secretBytes), ...encodings(Buffer.from(token, "base64url"))];
    for (const path of await filesUnder(dirs.root)) {
      const text = await readFile(path, "latin1");
      for (const form of forbidden) {
        assert.equal(text.includes(form), false, `the secret or token in ${path}`);
      }
    }
  } finally {
    await rm(dirs.root, { recursive: true, force: true });
  }
});
