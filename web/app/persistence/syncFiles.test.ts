// The membership on disk: its secret protected, and a device torn down at any point of a pass
// that starts again from its files without pushing anything stale.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import {
  installFakeSecrets,
  type FakeSecrets,
} from "../../foundation/persistence/testing/fakeSecrets";
import { isProtected } from "../../foundation/persistence/protectedTexts";
import { household, newDevice, type Device } from "../../household/testing/devices";
import { STATE_FILE } from "../../foundation/persistence/stateFile";
import { SYNC_CONFIG_KEY, SYNC_FILE } from "../../household/engine/syncConfig";

let service: SyncService;
let shell: FakeShell;
let secrets: FakeSecrets;
beforeAll(async () => {
  service = await startSyncService();
});
afterAll(() => service.close());
afterEach(() => shell?.uninstall());

type Files = Map<string, Record<string, unknown>>;

function installProgram(files: Files = new Map()): void {
  shell?.uninstall();
  shell = installFakeShell();
  secrets = installFakeSecrets(shell);
  for (const [path, entries] of files) shell.store.saved.set(path, structuredClone(entries));
}

/** A device of the program: its saved state read back and written, its sync started. */
async function programDevice(): Promise<Device> {
  const device = await newDevice({ base: service.url, keepsFiles: true });
  const { hydrate, startPersistence } = await import("./savedState");
  const start = await import("../../household/startHouseholdSync");
  const hydration = await hydrate();
  if (hydration) startPersistence(hydration, () => {});
  await start.startHouseholdSync();
  return device;
}

const storedConfig = () => shell.store.saved.get(SYNC_FILE)?.config as Record<string, unknown>;

describe("the secret at rest", () => {
  it("is written protected, and read back", async () => {
    installProgram();
    const a = await programDevice();
    const { secret } = await a.ensureHousehold();
    await a.requestSync();
    expect(isProtected(storedConfig().secret)).toBe(true);
    expect(JSON.stringify([...shell.store.saved])).not.toContain(secret);

    const files = structuredClone(shell.store.saved);
    installProgram(files);
    const again = await programDevice();
    expect(again.config().secret).toBe(secret);
  });

  it("found in clear, is written protected at once and the device stays a member", async () => {
    installProgram();
    const [b] = await household(service.url, [0]);
    const member = await newDevice({ base: service.url });
    await member.joinHousehold(b.config().secret);
    const clear = { ...member.config() };
    installProgram(new Map([[SYNC_FILE, { config: clear }]]));
    const a = await programDevice();
    expect(a.config().secret).toBe(clear.secret);
    expect(a.sync.getState()).toMatchObject({ error: false, erased: false });
    await a.saveCurrentConfig();
    expect(isProtected(storedConfig().secret)).toBe(true);
    expect(JSON.stringify([...shell.store.saved])).not.toContain(clear.secret);
  });

  it("that cannot be turned back leaves the device outside and the entry untouched", async () => {
    installProgram();
    const a = await programDevice();
    await a.ensureHousehold();
    await a.requestSync();
    const files = structuredClone(shell.store.saved);
    installProgram(files);
    secrets.forgetKey();
    const b = await programDevice();
    expect(b.sync.getState().config).toBeNull();
    await b.requestSync();
    expect(shell.store.saved.get(SYNC_FILE)).toEqual(files.get(SYNC_FILE));
    // Linking again replaces it.
    const { secret } = await b.ensureHousehold();
    await b.requestSync();
    expect(storedConfig()).not.toEqual(files.get(SYNC_FILE)?.config);
    expect(b.config().secret).toBe(secret);
  });
});

describe("the configuration on disk", () => {
  it("is written again after a pass only when the pass changed it", async () => {
    installProgram();
    const a = await programDevice();
    await a.ensureHousehold();
    const writes = () =>
      shell
        .callsTo("plugin:store|set")
        .filter((args) => (args as { key: string }).key === SYNC_CONFIG_KEY).length;
    // The first passes push and then pull their own push back.
    await a.requestSync();
    await a.requestSync();
    await a.saveCurrentConfig();
    const settled = writes();
    await a.requestSync();
    await a.saveCurrentConfig();
    expect(writes()).toBe(settled);

    a.app.setState({ favorites: [7] });
    await a.requestSync();
    await a.saveCurrentConfig();
    expect(writes()).toBeGreaterThan(settled);
    expect(storedConfig().rev).toBe(a.config().rev);
  });
});

describe("a device torn down during a pass", () => {
  it("starts again from its files at any point, converges and pushes nothing stale", async () => {
    installProgram();
    const a = await programDevice();
    const { secret } = await a.ensureHousehold();
    await a.requestSync();
    const b = await newDevice({ base: service.url });
    await b.joinHousehold(secret);
    b.app.setState({ favorites: [1, 2], parentalPin: { hash: "", at: Date.now() } });
    await b.requestSync();

    // The saved state is slow to write, as a large one is.
    shell.handle("plugin:store|set", async (args: { rid: number; key: string; value: unknown }) => {
      const file = shell.store.loaded.get(Number(args.rid));
      if (!file) throw "store not found";
      if (file.path === STATE_FILE) await new Promise((resolve) => setTimeout(resolve, 50));
      file.entries.set(args.key, args.value);
      return null;
    });
    // Every state of the files from before the pass to its end.
    const points: Files[] = [structuredClone(shell.store.saved)];
    const saved = shell.store.saved;
    const set = saved.set.bind(saved);
    saved.set = (path, entries) => {
      set(path, entries);
      points.push(structuredClone(saved));
      return saved;
    };
    await a.requestSync();
    await a.saveCurrentConfig();
    saved.set = set;
    expect(a.app.getState().favorites).toEqual([1, 2]);
    expect(points.length).toBeGreaterThanOrEqual(3);

    for (const files of points) {
      installProgram(files);
      const restarted = await programDevice();
      await restarted.requestSync();
      expect(restarted.app.getState()).toMatchObject({
        favorites: [1, 2],
        parentalPin: { hash: "" },
      });
      const fresh = await newDevice({ base: service.url });
      await fresh.joinHousehold(secret);
      expect(fresh.app.getState()).toMatchObject({ favorites: [1, 2], parentalPin: { hash: "" } });
    }
  });

  it("deletes its membership when the household is gone", async () => {
    installProgram();
    const a = await programDevice();
    await a.ensureHousehold();
    await a.requestSync();
    expect(storedConfig()).toBeDefined();
    service.setFaults("status=404,action=pull");
    await a.requestSync();
    service.setFaults(null);
    await a.saveCurrentConfig();
    expect(a.sync.getState().erased).toBe(true);
    expect(shell.store.saved.get(SYNC_FILE)).toEqual({});
  });
});
