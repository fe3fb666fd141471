// Test helper: household devices in one test, each with its own central state, sync store and
// engine (a fresh module graph), all meeting one loopback household service.
import { vi } from "vitest";
import { assembleStoreAfresh } from "../../foundation/state/testing/freshStore";

// Node's own fetch, taken before a test installs the fake program over it.
const nodeFetch = globalThis.fetch;

export interface DeviceOptions {
  /** The service's address. */
  base: string;
  /** How far this device's clock is off, ms (negative: behind). */
  clockOffset?: number;
  /** Keeps its membership in the program's store file (a fake program must be installed). */
  keepsFiles?: boolean;
}

/**
 * A device; `more` loads further modules into the device's own module graph (the layers above
 * add theirs) and its answer joins the device.
 */
export async function newDevice<More extends object = object>(
  options: DeviceOptions,
  more?: () => Promise<More>,
) {
  vi.resetModules();
  await assembleStoreAfresh();
  const [
    store,
    syncStore,
    pass,
    operations,
    link,
    api,
    clock,
    configFile,
    records,
    gates,
    presence,
  ] = await Promise.all([
    import("../state/store"),
    import("../syncStore"),
    import("../engine/syncPass"),
    import("../engine/householdOperations"),
    import("../link/deviceLink"),
    import("../sync/syncApi"),
    import("../engine/clock"),
    import("../engine/configFile"),
    import("../sync/buildRecords"),
    import("../playbackGates"),
    import("../engine/presence"),
    import("../engine/householdSubscription"),
  ]);
  const followed = await import("../engine/householdSubscription");
  const extra = more ? await more() : ({} as More);
  api.syncTransport.base = () => options.base;
  api.syncTransport.fetch = (url, init) => nodeFetch(url, init);
  configFile.syncConfigStorage.inside = () => options.keepsFiles === true;
  const offset = options.clockOffset ?? 0;
  clock.syncClock.now = () => Date.now() + offset;
  const app = store.appStore;
  const sync = syncStore.syncStore;
  return {
    app,
    sync,
    ...pass,
    ...operations,
    ...link,
    configFile,
    gates: gates.playbackGates,
    playback: gates,
    presence,
    gate: followed.syncPlaybackGate,
    followHouseholdSubscription: followed.followHouseholdSubscription,
    clock: clock.syncClock,
    transport: api.syncTransport,
    /** Records every push's item count and every pull's "since" from now on. */
    watchRequests() {
      const seen = { pushes: [] as number[], pulls: [] as number[] };
      const fetch = api.syncTransport.fetch;
      api.syncTransport.fetch = (url, init) => {
        if (init.method === "POST" && url.endsWith("/items")) {
          seen.pushes.push(JSON.parse(String(init.body)).items.length);
        }
        const since = /items\?since=(\d+)$/.exec(url);
        if (since) seen.pulls.push(Number(since[1]));
        return fetch(url, init);
      };
      return seen;
    },
    /** The records this device would push now. */
    records: () => records.buildSyncRecords(app.getState(), "test"),
    config: () => {
      const config = sync.getState().config;
      if (!config) throw new Error("not in a household");
      return config;
    },
    ...extra,
  };
}

export type Device<More extends object = object> = Awaited<ReturnType<typeof newDevice>> & More;

/** Two or more devices of one household: the first creates it, the others join its secret. */
export async function household<More extends object = object>(
  base: string,
  offsets: number[] = [0, 0],
  more?: () => Promise<More>,
): Promise<Device<More>[]> {
  const devices: Device<More>[] = [];
  for (const clockOffset of offsets) devices.push(await newDevice({ base, clockOffset }, more));
  const first = await devices[0].ensureHousehold();
  await devices[0].requestSync();
  for (const device of devices.slice(1)) await device.joinHousehold(first.secret);
  return devices;
}

/** One pass on each device in turn, as often as asked. */
export async function syncAll(devices: Device[], rounds = 2): Promise<void> {
  for (let i = 0; i < rounds; i++) for (const device of devices) await device.requestSync();
}
