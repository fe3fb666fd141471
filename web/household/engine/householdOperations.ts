// Creating, joining, renaming, removing, leaving and erasing: the household operations.
import { appStore } from "../state/store";
import { base64UrlEncode } from "../sync/base64url";
import { syncApi } from "../sync/syncApi";
import { patchSyncConfig, syncStore } from "../syncStore";
import { syncClock } from "./clock";
import { writableMap } from "./configMaps";
import { defaultDeviceName } from "./deviceName";
import { householdKeys, sealItem } from "./householdKeys";
import { requestSync, saveCurrentConfig, scheduleSync } from "./syncPass";
import { DEVICE_NAME_MAX, newSyncConfig, type SyncConfig } from "./syncConfig";

const current = () => syncStore.getState().config;

function newSecret(): string {
  return base64UrlEncode(globalThis.crypto.getRandomValues(new Uint8Array(32)));
}

/** A new membership for the secret: registered, then made current and saved. */
async function enter(secret: string): Promise<SyncConfig> {
  const config = newSyncConfig(secret, await defaultDeviceName());
  const keys = await householdKeys(config);
  await syncApi.register(keys.gid, keys.token);
  appStore.setState({ householdAccount: null });
  syncStore.setState({ config, erased: false, removed: false });
  void saveCurrentConfig();
  return config;
}

export async function ensureHousehold(): Promise<SyncConfig> {
  return current() ?? enter(newSecret());
}

/** `entered` runs once this device is a member, before its first pass. */
export async function joinHousehold(
  secret: string,
  entered: () => Promise<void> = async () => {},
): Promise<void> {
  const already = current()?.secret === secret;
  if (!already) await enter(secret);
  await entered();
  if (!already) await requestSync();
}

export function renameDevice(text: string): void {
  const name = text.trim().slice(0, DEVICE_NAME_MAX);
  if (!name || !current()) return;
  patchSyncConfig({ deviceName: name });
  void saveCurrentConfig();
  scheduleSync();
}

/** A stamp above everything this device has seen of the key, so that others take it. */
function stampAbove(config: SyncConfig, key: string): number {
  const entry = Object.hasOwn(config.known, key) ? config.known[key] : undefined;
  return Math.max(syncClock.now(), entry ? entry.t + 1 : 0);
}

/** One item sealed and sent at once, outside a pass; a failure reaches the caller. */
export async function pushItem(
  config: SyncConfig,
  key: string,
  value: unknown,
  stamp: number,
): Promise<void> {
  const keys = await householdKeys(config);
  await syncApi.push(keys.gid, keys.token, [await sealItem(keys, key, value, stamp)]);
}

const pushDeletion = (config: SyncConfig, key: string, stamp: number) =>
  pushItem(config, key, null, stamp);

export async function removeDevice(id: string): Promise<boolean> {
  const config = current();
  if (!config || id === config.deviceId) return false;
  const key = `d|${id}`;
  const stamp = stampAbove(config, key);
  try {
    await pushDeletion(config, key, stamp);
  } catch {
    return false;
  }
  if (current()?.secret !== config.secret) return false;
  const devices = writableMap("devices");
  if (devices) delete devices[id];
  const known = writableMap("known");
  if (known) known[key] = { t: stamp, h: "", s: true };
  void saveCurrentConfig();
  return true;
}

function leave(): void {
  syncStore.setState({ config: null, lastSync: null, error: false });
  void saveCurrentConfig();
}

export async function unlinkThisDevice(): Promise<void> {
  const config = current();
  if (!config) return;
  const key = `d|${config.deviceId}`;
  // Not just "now": after a clock step back the others would keep the older record.
  await pushDeletion(config, key, stampAbove(config, key)).catch(() => {});
  if (current()?.secret === config.secret) leave();
}

/** Deletes the group on the service; a failure reaches the caller. */
export async function eraseHousehold(): Promise<void> {
  const config = current();
  if (!config) return;
  const keys = await householdKeys(config);
  await syncApi.remove(keys.gid, keys.token);
  if (current()?.secret === config.secret) leave();
}
