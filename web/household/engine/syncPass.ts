// One sync pass at a time: pull what is new, apply it, follow the household's subscription,
// push what changed here. Every pass ends by saving the configuration, failed or not.
import { appStore } from "../state/store";
import { IGNORED, NOT_YET, syncRecordToPatch } from "../sync/applyRecord";
import { syncRecordSteps } from "../sync/buildRecords";
import type { SyncRecords, SyncState } from "../sync/recordKeys";
import { SyncHttpError, syncApi } from "../sync/syncApi";
import { patchSyncConfig, syncStore } from "../syncStore";
import { applyPulledItem } from "./applyPulled";
import { syncClock } from "./clock";
import { saveSyncConfig } from "./configFile";
import { shareConfigMaps, writableMap } from "./configMaps";
import { householdKeys } from "./householdKeys";
import { followHouseholdSubscription } from "./householdSubscription";
import { PageSlice } from "./pageSlice";
import { PatchBatch } from "./patchBatch";
import { pushChanges } from "./pushChanges";
import { syncDataLevel, type SyncConfig } from "./syncConfig";

export const syncInterval = 60_000;
const syncDebounce = 4_000;

const current = () => syncStore.getState().config;

/** Queues a write of the current configuration. */
export function saveCurrentConfig(): Promise<void> {
  const config = current();
  if (config) shareConfigMaps(config);
  return saveSyncConfig(config, true);
}

function retryStash(batch: PatchBatch): void {
  const config = current();
  if (!config || Object.keys(config.stash).length === 0) return;
  for (const [key, entry] of Object.entries(config.stash)) {
    const outcome = syncRecordToPatch(batch.state(), key, entry.v, batch.drafts);
    if (outcome === NOT_YET) continue;
    if (outcome !== IGNORED) batch.add(outcome);
    const stash = writableMap("stash");
    if (stash) delete stash[key];
  }
  batch.flush();
}

async function buildInSlices(
  state: SyncState,
  deviceName: string,
  slice: PageSlice,
): Promise<SyncRecords> {
  const records: SyncRecords = new Map();
  await slice.run(syncRecordSteps(state, deviceName, records));
  return records;
}

class PageWithoutProgress extends Error {
  constructor() {
    super("The household service sent a page without progress");
  }
}

async function pass(config: SyncConfig): Promise<void> {
  const secret = config.secret;
  const still = () => current()?.secret === secret;
  const keys = await householdKeys(config);
  const before = appStore.getState().activeProfileId;
  const batch = new PatchBatch();
  retryStash(batch);
  const slice = new PageSlice();
  const builtFrom = appStore.getState();
  const local = await buildInSlices(builtFrom, config.deviceName, slice);
  if (!still()) return;
  let pulled = 0;
  const previousLastSync = config.rev > 0 ? (syncStore.getState().lastSync ?? 0) : 0;

  let since = config.rev;
  for (;;) {
    const page = await syncApi.pull(keys.gid, keys.token, since);
    if (!still()) return;
    if (page.more && page.rev <= since) throw new PageWithoutProgress();
    pulled += page.items.length;
    for (let i = 0; i < page.items.length; i++) {
      if (slice.over()) await slice.next();
      const outcome = await applyPulledItem(keys, page.items[i], local, previousLastSync, batch);
      if (!still()) return batch.flush();
      if (outcome === "removed") {
        batch.flush();
        syncStore.setState({ config: null, removed: true });
        return;
      }
    }
    batch.flush();
    patchSyncConfig({ rev: page.rev });
    since = page.rev;
    if (!page.more) break;
  }

  followHouseholdSubscription(before);
  const now = current();
  if (!now || !still()) return;
  // An idle pass changed nothing: the records built before the pull still hold.
  const unchanged =
    pulled === 0 && appStore.getState() === builtFrom && now.deviceName === config.deviceName;
  await pushChanges(
    keys,
    unchanged ? local : await buildInSlices(appStore.getState(), now.deviceName, slice),
    slice,
  );
  if (still()) syncStore.setState({ lastSync: syncClock.now(), error: false });
}

/** One pass; never throws. */
async function runSync(): Promise<void> {
  let config = current();
  if (!config) return;
  if ((config.level ?? 0) < syncDataLevel) {
    patchSyncConfig({ rev: 0, level: syncDataLevel });
    config = current() as SyncConfig;
  }
  const secret = config.secret;
  syncStore.setState({ busy: true });
  try {
    await pass(config);
  } catch (error) {
    if (current()?.secret === secret) {
      const gone = error instanceof SyncHttpError && (error.status === 403 || error.status === 404);
      syncStore.setState(gone ? { config: null, erased: true } : { error: true });
    }
  } finally {
    syncStore.setState({ busy: false });
    void saveCurrentConfig();
  }
}

let running: Promise<void> | null = null;
let again = false;

/** A pass now, or one more after the running one; nothing without a configuration. */
export function requestSync(): Promise<void> {
  if (!current()) return running ?? Promise.resolve();
  if (running) {
    again = true;
    return running;
  }
  const loop = async () => {
    do {
      again = false;
      await runSync();
    } while (again && current());
  };
  running = loop().finally(() => {
    running = null;
  });
  return running;
}

let debounce: ReturnType<typeof setTimeout> | undefined;

export function scheduleSync(): void {
  clearTimeout(debounce);
  debounce = setTimeout(() => {
    debounce = undefined;
    void requestSync();
  }, syncDebounce);
}
