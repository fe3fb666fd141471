// The household's keys, derived once per secret, and the sealing of one item.
import { base64UrlDecode } from "../sync/base64url";
import { deriveHouseholdKeys, itemName, sealValue, type HouseholdKeys } from "../sync/crypto";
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
  const [k, v] = await Promise.all([
    itemName(keys, recordKey),
    sealValue(keys.enc, { k: recordKey, v: value }),
  ]);
  return { k, v, t: stamp };
}
