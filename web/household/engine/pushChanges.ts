// Everything this device changed since it last pulled or pushed, sealed and sent in batches.
import { appStore } from "../../app/state/store";
import { accountKey } from "../../catalog/accountKey";
import type { HouseholdKeys } from "../sync/crypto";
import {
  splitViewerRecordKey,
  valueDigest,
  viewerDataOf,
  type SyncRecords,
} from "../sync/recordKeys";
import { syncApi } from "../sync/syncApi";
import { syncStore } from "../syncStore";
import { syncClock } from "./clock";
import { writableMap } from "./configMaps";
import { sealItem } from "./householdKeys";

const pushBatchSize = 400;
const maxSealedValueLength = 16_384;
const deviceRecordRefresh = 12 * 60 * 60 * 1000;

interface Queued {
  key: string;
  value: unknown;
  t: number;
  h: string;
}

/** Thrown when the household changed under a running pass: nothing more goes out. */
class HouseholdChanged extends Error {}

function queueChanges(local: SyncRecords, now: number): Queued[] {
  const config = syncStore.getState().config;
  if (!config) return [];
  const { known, stash } = config;
  const queue: Queued[] = [];
  for (const [key, record] of local) {
    const h = valueDigest(record.value);
    const entry = Object.hasOwn(known, key) ? known[key] : undefined;
    // Known from before stamps were sealed: sent once more, sealed. What an older device's item
    // brought is not: sealed here, a value the service replayed would pass for a current one.
    if (entry?.h === h && (entry.s || entry.o)) continue;
    queue.push({
      key,
      value: record.value,
      t: Math.max(record.t ?? now, entry ? entry.t + 1 : 1),
      h,
    });
  }

  // Only resume positions are deleted this way: a finished film leaves no record behind.
  const state = appStore.getState();
  const accounts = new Set(state.profiles.map(accountKey));
  for (const key of Object.keys(known)) {
    const entry = known[key];
    if (entry.h === "" || local.has(key) || Object.hasOwn(stash, key)) continue;
    const { viewer, base } = splitViewerRecordKey(key);
    if (viewer === null || !base.startsWith("r|") || !viewerDataOf(state, viewer)) continue;
    if (!accounts.has(base.split("|")[1])) continue;
    queue.push({ key, value: null, t: Math.max(now, entry.t + 1), h: "" });
  }

  const own = `d|${config.deviceId}`;
  const entry = Object.hasOwn(known, own) ? known[own] : undefined;
  const nameDigest = valueDigest(config.deviceName);
  if (!entry || now - entry.t > deviceRecordRefresh || entry.h !== nameDigest || !entry.s) {
    // Above the last stamp as well: a rename after the clock went back must still win.
    const t = Math.max(now, entry ? entry.t + 1 : 0);
    queue.push({ key: own, value: { name: config.deviceName, seen: now }, t, h: nameDigest });
    const devices = writableMap("devices");
    if (devices) devices[config.deviceId] = { name: config.deviceName, seen: now };
  }
  return queue;
}

export async function pushChanges(keys: HouseholdKeys, local: SyncRecords): Promise<void> {
  const secret = syncStore.getState().config?.secret;
  const queue = queueChanges(local, syncClock.now());
  for (let start = 0; start < queue.length; start += pushBatchSize) {
    if (start > 0) await new Promise((resolve) => setTimeout(resolve, 0));
    const batch = queue.slice(start, start + pushBatchSize);
    const sealed = await Promise.all(batch.map((q) => sealItem(keys, q.key, q.value, q.t)));
    // Too large for the service: it stays here, never known, and is tried again next pass.
    const sent = batch.filter((_, i) => sealed[i].v.length <= maxSealedValueLength);
    const items = sealed.filter((item) => item.v.length <= maxSealedValueLength);
    if (items.length === 0) continue;
    if (syncStore.getState().config?.secret !== secret) throw new HouseholdChanged();
    await syncApi.push(keys.gid, keys.token, items);
    const known = writableMap("known");
    if (!known || syncStore.getState().config?.secret !== secret) throw new HouseholdChanged();
    for (const q of sent) known[q.key] = { t: q.t, h: q.h, s: true };
  }
}
