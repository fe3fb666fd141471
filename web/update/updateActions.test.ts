import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startSyncService, type SyncService } from "../../tools/sync/index.js";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { serveHttpFromNode } from "../foundation/native/testing/nodeHttp";
import { checkForUpdate, installAvailableUpdate } from "./updateActions";
import { resetUpdateClient } from "./testing/resetUpdateClient";
import { updateStore, type AvailableUpdate } from "./updateStore";

const host = vi.hoisted(() => ({ base: "" }));
vi.mock("../household/sync/syncServerBase", () => ({
  get syncServerBase() {
    return host.base;
  },
}));
// A stalled host is given up on sooner here than the program's 20 s.
vi.mock("./updateSettings", async (original) => ({
  ...(await original<typeof import("./updateSettings")>()),
  MANIFEST_REQUEST_LIMIT_MS: 1_000,
  UPDATE_MIRROR_BASE: "https://mirror.test/files",
}));

let folder: string;
let service: SyncService;
let shell: FakeShell | null = null;

beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), "zib-updates-"));
  service = await startSyncService({ updates: folder });
  host.base = service.url;
});
afterAll(async () => {
  await service.close();
  await rm(folder, { recursive: true, force: true });
});
afterEach(async () => {
  shell?.uninstall();
  shell = null;
  service.setFaults(null);
  await rm(join(folder, "latest.json"), { force: true });
  resetUpdateClient();
});

function desktopShell(): FakeShell {
  shell = installFakeShell({ appVersion: "1.2.0" });
  shell.handle("desktop_update_kind", () => "linux-x64");
  serveHttpFromNode(shell);
  return shell;
}

const entry = { file: "zibtv-9.0.0.run", signature: "c2lnbmF0dXJl" };
const manifest = (fields: object = {}) => ({
  version: "9.0.0",
  notes: { en: "Faster start" },
  desktop: { "linux-x64": entry },
  ...fields,
});
const offered: AvailableUpdate = {
  version: "9.0.0",
  notes: { en: "Faster start" },
  file: entry,
  desktop: true,
};
const serve = (body: unknown) =>
  writeFile(join(folder, "latest.json"), typeof body === "string" ? body : JSON.stringify(body));

describe("checkForUpdate outside the program", () => {
  it("asks nothing and changes nothing", async () => {
    const before = updateStore.getState();
    await checkForUpdate(true);
    await installAvailableUpdate();
    expect(updateStore.getState()).toBe(before);
    expect(service.requests).toEqual([]);
  });
});

describe("checkForUpdate against the household host", () => {
  beforeEach(() => void desktopShell());

  it("asks for the manifest under the household base with its connect time-out", async () => {
    await serve(manifest());
    await checkForUpdate();
    expect(updateStore.getState()).toMatchObject({
      available: offered,
      upToDate: false,
      checking: false,
    });
    expect(shell!.callsTo("plugin:http|fetch").map((a) => a.clientConfig)).toMatchObject([
      { method: "GET", url: `${service.url}/app/latest.json`, connectTimeout: 15_000 },
    ]);
  });

  it.each([
    ["404, manual", null, true, { available: null, upToDate: true, error: "" }],
    ["404, automatic", null, false, { available: null, upToDate: false, error: "" }],
    [
      "not newer",
      manifest({ version: "1.2" }),
      true,
      { available: null, upToDate: true, error: "" },
    ],
    [
      "no signature",
      manifest({ desktop: { "linux-x64": { file: entry.file } } }),
      true,
      { available: null, upToDate: true },
    ],
    [
      "a version of other parts",
      manifest({ version: "1e3" }),
      true,
      { available: null, upToDate: true },
    ],
    ["a list for a body", "[]", true, { available: offered, upToDate: false, error: "network" }],
    [
      "a body that is not JSON",
      "<html>",
      true,
      { available: offered, upToDate: false, error: "network" },
    ],
    ["a body that is not JSON, automatic", "<html>", false, { available: offered, error: "" }],
  ])("%s", async (_, body, manual, expected) => {
    updateStore.setState({ available: offered });
    if (body !== null) await serve(body);
    await checkForUpdate(manual);
    expect(updateStore.getState()).toMatchObject({ ...expected, checking: false });
  });

  it.each([
    [true, "network"],
    [false, ""],
  ])("a failing host (manual %s) shows %j and keeps the earlier find", async (manual, error) => {
    await serve(manifest());
    service.setFaults("status=503");
    updateStore.setState({ available: offered });
    await checkForUpdate(manual);
    expect(updateStore.getState()).toMatchObject({
      available: offered,
      error,
      upToDate: false,
      checking: false,
    });
  });

  it("gives up on a stalled answer, and a later check runs", async () => {
    await serve(manifest({ notes: { en: "x".repeat(4000) } }));
    service.setFaults("stall=100");
    await checkForUpdate(true);
    expect(updateStore.getState()).toMatchObject({
      available: null,
      error: "network",
      checking: false,
    });
    service.setFaults(null);
    await checkForUpdate(true);
    expect(updateStore.getState()).toMatchObject({ available: { version: "9.0.0" }, error: "" });
  });

  it("never starts a second check while one runs", async () => {
    await serve(manifest());
    const first = checkForUpdate(true);
    const second = checkForUpdate(true);
    await Promise.all([first, second]);
    expect(shell!.callsTo("plugin:http|fetch")).toHaveLength(1);
  });

  it("fails a manual check when the installed version cannot be read", async () => {
    await serve(manifest());
    shell!.handle("plugin:app|version", () => {
      throw "no version";
    });
    await checkForUpdate(true);
    expect(updateStore.getState()).toMatchObject({ available: null, error: "network" });
  });
});

describe("installAvailableUpdate on the desktop", () => {
  let progressEvents: { done: number; total: number }[];
  // The bar after each event, as the page had it while the command ran.
  let seenProgress: (number | null)[];
  let answer: () => unknown;

  beforeEach(() => {
    const fake = desktopShell();
    progressEvents = [];
    answer = () => null;
    fake.handle("install_desktop_update", async () => {
      seenProgress = [];
      for (const p of progressEvents) {
        fake.emit("update-progress", p);
        await new Promise((ok) => setTimeout(ok, 0));
        seenProgress.push(updateStore.getState().progress);
      }
      return answer();
    });
  });

  it("asks for the package at both addresses, its name encoded as one component", async () => {
    const file = "zib tv/9?.run#1";
    updateStore.setState({ available: { ...offered, file: { ...entry, file } } });
    await installAvailableUpdate();
    expect(shell!.callsTo("install_desktop_update")).toEqual([
      {
        urls: [
          `${service.url}/app/zib%20tv%2F9%3F.run%231`,
          "https://mirror.test/files/zib%20tv%2F9%3F.run%231",
        ],
        signature: entry.signature,
        version: "9.0.0",
      },
    ]);
    // The program is ending: the run stays shown, and its events are no longer heard.
    expect(updateStore.getState()).toMatchObject({ progress: 0, error: "" });
    expect(shell!.listeners("update-progress")).toEqual([]);
  });

  it.each([
    [
      [
        { done: 262_144, total: 0 },
        { done: 524_288, total: 0 },
      ],
      [0, 0],
    ],
    [
      [
        { done: 25, total: 100 },
        { done: 100, total: 100 },
      ],
      [0.25, 1],
    ],
  ])("shows progress %j as %j", async (events, fractions) => {
    progressEvents = events;
    updateStore.setState({ available: offered });
    await installAvailableUpdate();
    expect(seenProgress).toEqual(fractions);
  });

  it.each([
    ["storage", "install"],
    ["HTTP 503", "install"],
    ["install", "install"],
    ["signature", "signature"],
    ["network", "network"],
  ])("a failure %j shows the %s text and allows another try", async (token, kind) => {
    progressEvents = [{ done: 1, total: 2 }];
    answer = () => {
      throw token;
    };
    updateStore.setState({ available: offered });
    await installAvailableUpdate();
    expect(updateStore.getState()).toMatchObject({ progress: null, error: kind });
    expect(updateStore.getState().refused).toBeNull();
    shell!.emit("update-progress", { done: 2, total: 2 });
    await new Promise((ok) => setTimeout(ok, 0));
    expect(updateStore.getState().progress).toBeNull();
    answer = () => null;
    await installAvailableUpdate();
    expect(shell!.callsTo("install_desktop_update")).toHaveLength(2);
  });

  it("starts no second run while one goes", async () => {
    updateStore.setState({ available: offered, progress: 0.5 });
    await installAvailableUpdate();
    updateStore.setState({ available: null, progress: null });
    await installAvailableUpdate();
    expect(shell!.callsTo("install_desktop_update")).toEqual([]);
  });
});
