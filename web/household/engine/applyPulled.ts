// One pulled item against the local records: opened, compared with what this device knows
// and holds, then applied, stashed or left. The record key is read from inside the sealed
// value, never from the item's name.
import { isPlainObject } from "../../foundation/persistence/fields";
import { accountRecordValue } from "../../catalog/accountKey";
import { IGNORED, NOT_YET, syncRecordToPatch } from "../sync/applyRecord";
import type { HouseholdKeys } from "../sync/crypto";
import {
  listRecordFields,
  splitViewerRecordKey,
  unionIdLists,
  valueDigest,
  viewerDataOf,
  viewerDataPatch,
  type ListRecordKey,
  type SyncRecords,
} from "../sync/recordKeys";
import type { SyncItem } from "../sync/syncApi";
import { syncStore } from "../syncStore";
import { syncClock } from "./clock";
import { writableMap } from "./configMaps";
import { openItem } from "./householdKeys";
import { applySubscriptionRecord } from "./householdSubscription";
import type { PatchBatch } from "./patchBatch";
import { applyPresenceItem } from "./presence";
import { DEVICE_NAME_MAX, isUnsafeKey, type KnownEntry } from "./syncConfig";

const finite = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

function incomingIds(value: unknown): number[] | null {
  if (!isPlainObject(value) || !Array.isArray(value.ids)) return null;
  return value.ids.filter((id): id is number => Number.isSafeInteger(id) && id >= 0);
}

/** Marked by where it came from: a sealed-stamp item, or an older device's. */
function markKnown(key: string, t: number, h: string, sealed: boolean): void {
  const known = writableMap("known");
  if (known) known[key] = sealed ? { t, h, s: true } : { t, h, o: true };
}

/**
 * Whether an item goes past what this device knows of its record. An older device's item
 * (no sealed stamp) may be an old one the service shows again under any stamp: it never goes
 * past a sealed one, and a sealed one goes past it whatever the stamps.
 */
function overrides(known: KnownEntry | undefined, t: number, sealed: boolean): boolean {
  if (!known) return true;
  if (known.s) return sealed && t > known.t;
  return (sealed && known.o === true) || t > known.t;
}

function applyDeviceRecord(id: string, value: unknown): void {
  const devices = writableMap("devices");
  if (!devices || isUnsafeKey(id)) return;
  if (isPlainObject(value) && typeof value.name === "string" && finite(value.seen)) {
    devices[id] = { name: value.name.slice(0, DEVICE_NAME_MAX), seen: value.seen };
  } else {
    delete devices[id];
  }
}

export async function applyPulledItem(
  keys: HouseholdKeys,
  item: SyncItem,
  local: SyncRecords,
  previousLastSync: number,
  batch: PatchBatch,
): Promise<"removed" | undefined> {
  const opened = await openItem(keys, item);
  const config = syncStore.getState().config;
  if (!config || !opened) return;
  const { key, sealedStamp } = opened;
  if (isUnsafeKey(key) || !finite(item.t)) return;
  // Devices of today send the address as it was typed: read it in the form built here.
  const value = key.startsWith("a|") ? accountRecordValue(opened.value) : opened.value;
  const mark = (t: number, h: string) => markKnown(key, t, h, sealedStamp);

  if (key.startsWith("x|")) {
    applyPresenceItem(key, value, item.t, syncClock.now(), previousLastSync);
    return;
  }
  const known = Object.hasOwn(config.known, key) ? config.known[key] : undefined;
  if (!overrides(known, item.t, sealedStamp)) return;
  const digest = value === null ? "" : valueDigest(value);

  if (key.startsWith("d|")) {
    const id = key.slice(2);
    if (value === null && id === config.deviceId) return "removed";
    applyDeviceRecord(id, value);
    // The own record is known by its name alone, as it is pushed.
    const own = id === config.deviceId && isPlainObject(value) && typeof value.name === "string";
    mark(item.t, own ? valueDigest(value.name) : digest);
    return;
  }

  const held = local.get(key);
  const changedHere = known
    ? (held ? valueDigest(held.value) : "") !== known.h
    : held !== undefined;
  if (changedHere && held) {
    const { viewer, base } = splitViewerRecordKey(key);
    const field = Object.hasOwn(listRecordFields, base)
      ? listRecordFields[base as ListRecordKey]
      : undefined;
    const state = batch.state();
    const data = field && viewer !== null ? viewerDataOf(state, viewer) : undefined;
    const ids = data ? incomingIds(value) : null;
    if (field && data && viewer !== null && ids !== null) {
      if (!known) {
        const merged = unionIdLists(field, ids, data[field]);
        batch.add(viewerDataPatch(state, viewer, { [field]: merged }));
        local.set(key, { value: { ids: merged } });
      }
      // A list that lost to the local one is still recorded, so the local one goes out
      // stamped above it and the service takes it.
      mark(item.t, digest);
      return;
    }
    if (!field && (held.t ?? 0) >= item.t) {
      mark(item.t, digest);
      return;
    }
  }

  if (key.startsWith("a|")) {
    batch.flush();
    applySubscriptionRecord(key.slice(2), value, item.t);
    local.set(key, { t: item.t, value });
    mark(item.t, digest);
    return;
  }

  const outcome = syncRecordToPatch(batch.state(), key, value, batch.drafts);
  if (outcome === IGNORED) return;
  if (outcome === NOT_YET) {
    const stash = writableMap("stash");
    if (stash) stash[key] = { t: item.t, v: value };
  } else {
    batch.add(outcome);
    if (value === null) local.delete(key);
    else local.set(key, { t: item.t, value });
  }
  mark(item.t, digest);
}
