// Everything this device changed since it last pulled or pushed, sealed and sent in batches.
import { appStore } from "../state/store";
import { accountKey } from "../../catalog/accountKey";
import type { HouseholdKeys } from "../sync/crypto";
import {
  splitViewerRecordKey,
  valueDigest,
  viewerDataOf,
  type SyncRecords,
} from "../sync/recordKeys";
import { syncApi, type SyncItem } from "../sync/syncApi";
import { syncStore } from "../syncStore";
import { syncClock } from "./clock";
import { writableMap } from "./configMaps";
import { sealItem } from "./householdKeys";
import { PageSlice } from "./pageSlice";

const pushBatchSize = 400;
/** Items sealed at once: the page's share of sealing them is one short task. */
const sealedAtOnce = 25;
/** Records digested between two points where the queue may pause. */
const recordsPerStep = 128;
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

function* queueChanges(local: SyncRecords, now: number, queue: Queued[]): Generator<void> {
  const config = syncStore.getState().config;
  if (!config) return;
  const { known, stash } = config;
  let count = 0;
  for (const [key, record] of local) {
    if (++count % recordsPerStep === 0) yield;
    const h = record.h ?? valueDigest(record.value);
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
    if (++count % recordsPerStep === 0) yield;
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
}

async function sealBatch(keys: HouseholdKeys, batch: Queued[], slice: PageSlice) {
  const sealed: SyncItem[] = [];
  for (let start = 0; start < batch.length; start += sealedAtOnce) {
    if (slice.over()) await slice.next();
    const part = batch.slice(start, start + sealedAtOnce);
    sealed.push(...(await Promise.all(part.map((q) => sealItem(keys, q.key, q.value, q.t)))));
  }
  return sealed;
}

export async function pushChanges(
  keys: HouseholdKeys,
  local: SyncRecords,
  slice = new PageSlice(),
): Promise<void> {
  const secret = syncStore.getState().config?.secret;
  const queue: Queued[] = [];
  await slice.run(queueChanges(local, syncClock.now(), queue));
  if (syncStore.getState().config?.secret !== secret) throw new HouseholdChanged();
  for (let start = 0; start < queue.length; start += pushBatchSize) {
    const batch = queue.slice(start, start + pushBatchSize);
    const sealed = await sealBatch(keys, batch, slice);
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
