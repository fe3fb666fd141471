// The Android path against a fake of the player plugin: there is no Android host here.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";

const BASE = "https://sync.zibtv.app";
let shell: FakeShell;
let client: typeof import("./updateActions");
let store: typeof import("./updateStore");
let installs: { path: string; sha256: string }[];
let installAnswer: () => unknown;

const manifest = (sha256: string, version = "9.0.0") => ({
  version,
  notes: { fr: "Nouveau" },
  android: {
    "armeabi-v7a": { file: "zibtv v7.apk", sha256: "v7" },
    "arm64-v8a": { file: "zibtv-9.apk", sha256 },
  },
});

// A new page life on the same device: the store files stay, the modules start afresh.
async function startPage(files?: FakeShell["store"]["saved"]) {
  shell?.uninstall();
  shell = installFakeShell({ platform: "android", appVersion: "1.2.0" });
  for (const [path, entries] of files ?? []) shell.store.saved.set(path, entries);
  shell.handle("plugin:zibplayer|device_info", () => ({
    abis: ["x86", "arm64-v8a", "armeabi-v7a"],
  }));
  shell.handle("download_update", ({ url }) => {
    if (!url.endsWith(".apk")) throw "refused";
    return "/data/updates/zibtv-update.apk";
  });
  shell.handle("plugin:zibplayer|install_update", (args) => {
    installs.push(args);
    return installAnswer();
  });
  vi.resetModules();
  client = await import("./updateActions");
  store = await import("./updateStore");
}

const serve = (body: unknown) =>
  shell.http.route(`${BASE}/app/latest.json`, { chunks: [JSON.stringify(body)] });

beforeEach(async () => {
  installs = [];
  installAnswer = () => null;
  await startPage();
});
afterEach(() => shell.uninstall());

describe("updates on Android", () => {
  it("offers the package of the device's first listed ABI and hands it to the installer", async () => {
    serve(manifest("aa"));
    await client.checkForUpdate(true);
    expect(store.updateStore.getState().available).toEqual({
      version: "9.0.0",
      notes: { fr: "Nouveau" },
      file: { file: "zibtv-9.apk", sha256: "aa" },
      desktop: false,
    });
    await client.installAvailableUpdate();
    expect(shell.callsTo("download_update")).toEqual([{ url: `${BASE}/app/zibtv-9.apk` }]);
    expect(installs).toEqual([{ path: "/data/updates/zibtv-update.apk", sha256: "aa" }]);
    expect(store.updateStore.getState()).toMatchObject({ progress: null, error: "" });
    expect(shell.callsTo("desktop_update_kind")).toEqual([]);
  });

  it("remembers a package refused as not ZibTV, across runs, until another one is offered", async () => {
    serve(manifest("aa"));
    await client.checkForUpdate();
    installAnswer = () => {
      throw "package mismatch";
    };
    await client.installAvailableUpdate();
    expect(store.updateStore.getState()).toMatchObject({
      progress: null,
      error: "package",
      refused: { sha256: "aa", error: "package" },
    });
    await vi.waitFor(() =>
      expect(shell.store.saved.get("zibtv-update.bin")).toEqual({
        refused: { sha256: "aa", error: "package" },
      }),
    );

    await startPage(shell.store.saved);
    serve(manifest("aa"));
    await client.checkForUpdate();
    expect(store.updateStore.getState()).toMatchObject({
      available: { version: "9.0.0" },
      error: "package",
      later: "9.0.0",
    });
    // Pressed from the settings anyway: the remembered error, no download.
    await client.installAvailableUpdate();
    expect(shell.callsTo("download_update")).toEqual([]);

    serve(manifest("bb", "9.0.1"));
    await client.checkForUpdate();
    expect(store.updateStore.getState()).toMatchObject({
      available: { version: "9.0.1" },
      error: "",
    });
    await client.installAvailableUpdate();
    expect(installs.at(-1)).toEqual({ path: "/data/updates/zibtv-update.apk", sha256: "bb" });
  });

  it.each([
    ["rekey", "reinstall", true],
    ["package name", "package", true],
    ["version code", "version", true],
    ["signature", "signature", true],
    ["checksum", "checksum", false],
    ["permission", "permission", false],
    ["boom", "install", false],
  ])("an installer refusal %j shows %s, remembered: %s", async (message, kind, remembered) => {
    serve(manifest("aa"));
    await client.checkForUpdate();
    installAnswer = () => {
      throw message;
    };
    await client.installAvailableUpdate();
    expect(store.updateStore.getState()).toMatchObject({
      error: kind,
      refused: remembered ? { sha256: "aa", error: kind } : null,
    });
  });

  it("a failed download is a network error and is not remembered", async () => {
    serve(manifest("aa"));
    await client.checkForUpdate();
    shell.handle("download_update", () => {
      throw "HTTP 404";
    });
    await client.installAvailableUpdate();
    expect(store.updateStore.getState()).toMatchObject({
      error: "network",
      refused: null,
      progress: null,
    });
    expect(installs).toEqual([]);
  });

  it.each([
    ["a refusal of another shape", { refused: { sha256: 5, error: "package" } }],
    ["an error kind that is not remembered", { refused: { sha256: "aa", error: "network" } }],
  ])("ignores %s on disk", async (_, entries) => {
    await startPage(new Map([["zibtv-update.bin", entries]]));
    serve(manifest("aa"));
    await client.checkForUpdate();
    expect(store.updateStore.getState()).toMatchObject({ refused: null, error: "", later: "" });
  });

  it("offers nothing when no ABI of the device is listed, or the device names none", async () => {
    serve({ version: "9.0.0", android: { mips: { file: "m.apk", sha256: "cc" } } });
    await client.checkForUpdate(true);
    expect(store.updateStore.getState()).toMatchObject({ available: null, upToDate: true });
    shell.handle("plugin:zibplayer|device_info", () => ({ model: "TV" }));
    serve(manifest("aa"));
    await client.checkForUpdate(true);
    expect(store.updateStore.getState()).toMatchObject({ available: null, upToDate: true });
  });
});
