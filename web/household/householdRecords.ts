// Category preferences, the household's account, the parental code and removed accounts,
// read back from a saved or synced record.
import type { CategoryPrefs, CategoryState, ParentalPin } from "./types";
import { MAX_REMOVED_ACCOUNTS, type HouseholdAccount } from "../catalog/state/sourcesSlice";
import {
  finiteOr,
  isFiniteNumber,
  isPlainObject,
  lastEntries,
} from "../foundation/persistence/fields";

const KEY_MAX = 300;
const ORDER_MAX = 5000;
const DEVICE_MAX = 40;
const STATES = new Set<CategoryState>(["shown", "hidden", "locked"]);
const PIN_HASH = /^(?:[0-9a-f]{64})?$/;

export function parseCategoryPrefs(record: unknown): CategoryPrefs | null {
  if (!isPlainObject(record) || !isPlainObject(record.states)) return null;
  const states = lastEntries(record.states, Infinity, (_key, state) =>
    typeof state === "string" && STATES.has(state as CategoryState)
      ? (state as CategoryState)
      : undefined,
  );
  const order: string[] = [];
  if (Array.isArray(record.order)) {
    for (const id of record.order) {
      if (order.length >= ORDER_MAX) break;
      if (typeof id === "string") order.push(id);
    }
  }
  return { states, order, at: finiteOr(record.at, 0) };
}

/** Null for what is not a map (the field is then left as it is). */
export function parseCategoryPrefsMap(value: unknown): Record<string, CategoryPrefs> | null {
  if (!isPlainObject(value)) return null;
  return lastEntries(value, Infinity, (key, record) =>
    key.length <= KEY_MAX ? (parseCategoryPrefs(record) ?? undefined) : undefined,
  );
}

export function parseHouseholdAccount(record: unknown): HouseholdAccount | null {
  if (!isPlainObject(record)) return null;
  const { account, device, at } = record;
  if (typeof account !== "string" || account.length > KEY_MAX) return null;
  if (typeof device !== "string" || !isFiniteNumber(at)) return null;
  return { account, device: device.slice(0, DEVICE_MAX), at };
}

export function parseParentalPin(record: unknown): ParentalPin | null {
  if (!isPlainObject(record)) return null;
  const { hash, at } = record;
  if (typeof hash !== "string" || !PIN_HASH.test(hash) || !isFiniteNumber(at)) return null;
  return { hash, at };
}

/** Account key → removal time, the last 50 in saved order. */
export function parseRemovedAccounts(value: unknown): Record<string, number> {
  return lastEntries(value, MAX_REMOVED_ACCOUNTS, (key, at) =>
    key.length <= KEY_MAX && isFiniteNumber(at) ? at : undefined,
  );
}
