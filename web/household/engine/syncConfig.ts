// A device's household membership as it is kept: the shape, the check of a loaded one, and a
// new one for a secret.
import { randomUuid } from "../../foundation/native/uuid";
import { isPlainObject } from "../../foundation/persistence/fields";

export interface KnownEntry {
  /** Stamp of the last value pulled or pushed. */
  t: number;
  /** Its change digest; "" for a deletion. */
  h: string;
  /** It came with a sealed stamp. */
  s?: true;
  /** It came from an older device's item, whose stamp only the service vouches for. */
  o?: true;
}

interface StashEntry {
  t: number;
  v: unknown;
}

interface DeviceEntry {
  name: string;
  seen: number;
}

export interface SyncConfig {
  /** The household secret, base64url of 32 bytes. */
  secret: string;
  deviceId: string;
  deviceName: string;
  /** Service revision reached; 0 pulls everything. */
  rev: number;
  /** Data level; a configuration below the current one pulls everything again. */
  level?: number;
  known: Record<string, KnownEntry>;
  stash: Record<string, StashEntry>;
  devices: Record<string, DeviceEntry>;
}

export const SYNC_FILE = "zibtv-sync.bin";
export const SYNC_CONFIG_KEY = "config";
export const syncDataLevel = 1;
export const DEVICE_NAME_MAX = 40;

/** A key that would reach an object's prototype instead of an entry. */
export const isUnsafeKey = (key: string) => key === "__proto__";

function entries<T>(value: unknown, read: (entry: unknown) => T | null): Record<string, T> {
  const out: Record<string, T> = {};
  if (!isPlainObject(value)) return out;
  for (const [key, entry] of Object.entries(value)) {
    const read_ = read(entry);
    if (read_ !== null && !isUnsafeKey(key)) out[key] = read_;
  }
  return out;
}

const finite = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

/** A stored configuration, or null when it is not one (its secret as stored). */
export function readSyncConfig(value: unknown): SyncConfig | null {
  if (!isPlainObject(value)) return null;
  const { secret, deviceId, deviceName, rev, level, known } = value;
  if (typeof secret !== "string" || typeof deviceId !== "string") return null;
  if (typeof deviceName !== "string" || !Number.isSafeInteger(rev) || !isPlainObject(known)) {
    return null;
  }
  const config: SyncConfig = {
    secret,
    deviceId,
    deviceName: deviceName.slice(0, DEVICE_NAME_MAX),
    rev: rev as number,
    known: entries(known, (e) => {
      if (!isPlainObject(e) || !finite(e.t) || typeof e.h !== "string") return null;
      if (e.s === true) return { t: e.t, h: e.h, s: true as const };
      return e.o === true ? { t: e.t, h: e.h, o: true as const } : { t: e.t, h: e.h };
    }),
    stash: entries(value.stash, (e) =>
      isPlainObject(e) && finite(e.t) ? { t: e.t, v: e.v } : null,
    ),
    devices: entries(value.devices, (e) =>
      isPlainObject(e) && typeof e.name === "string" && finite(e.seen)
        ? { name: e.name.slice(0, DEVICE_NAME_MAX), seen: e.seen }
        : null,
    ),
  };
  if (Number.isSafeInteger(level)) config.level = level as number;
  return config;
}

export function newSyncConfig(secret: string, deviceName: string): SyncConfig {
  return {
    secret,
    deviceId: randomUuid(),
    deviceName: deviceName.slice(0, DEVICE_NAME_MAX),
    rev: 0,
    level: syncDataLevel,
    known: {},
    stash: {},
    devices: {},
  };
}
