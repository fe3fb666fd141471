// The household's keys, derived once per secret, and the sealing and opening of one item.
import { isPlainObject } from "../../foundation/persistence/fields";
import { base64UrlDecode } from "../sync/base64url";
import {
  deriveHouseholdKeys,
  itemName,
  openValue,
  sealValue,
  type HouseholdKeys,
} from "../sync/crypto";
import type { SyncItem } from "../sync/syncApi";
import type { SyncConfig } from "./syncConfig";

let derived: { secret: string; keys: Promise<HouseholdKeys> } | null = null;

export function householdKeys(config: Pick<SyncConfig, "secret">): Promise<HouseholdKeys> {
  if (derived?.secret !== config.secret) {
    const keys = deriveHouseholdKeys(base64UrlDecode(config.secret));
    derived = { secret: config.secret, keys };
    keys.catch(() => {
      if (derived?.keys === keys) derived = null;
    });
  }
  return derived.keys;
}

export async function sealItem(
  keys: HouseholdKeys,
  recordKey: string,
  value: unknown,
  stamp: number,
): Promise<SyncItem> {
  const k = await itemName(keys, recordKey);
  // The stamp is sealed and the name bound: neither can be changed on the way.
  const v = await sealValue(keys.enc, { k: recordKey, v: value, t: stamp }, k);
  return { k, v, t: stamp };
}

export interface OpenedItem {
  key: string;
  value: unknown;
  /** The stamp came sealed (and the name bound); false for an item of an older device. */
  sealedStamp: boolean;
}

/**
 * An item's record, or null when it does not open, or its sealed stamp is not the one it
 * travels with (an old value replayed under a new stamp). Items of older devices, sealed
 * without stamp or name, still open, marked as such.
 */
export async function openItem(keys: HouseholdKeys, item: SyncItem): Promise<OpenedItem | null> {
  let opened: unknown;
  let sealedStamp = true;
  try {
    opened = await openValue(keys.enc, item.v, item.k);
  } catch {
    sealedStamp = false;
    try {
      opened = await openValue(keys.enc, item.v);
    } catch {
      return null;
    }
  }
  if (!isPlainObject(opened) || typeof opened.k !== "string") return null;
  if (sealedStamp && opened.t !== item.t) return null;
  return { key: opened.k, value: opened.v === undefined ? null : opened.v, sealedStamp };
}
