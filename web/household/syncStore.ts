// The household sync's store. Until the sync engine arrives it only says whether this
// device belongs to a household, and which other devices it has.
import { create } from "zustand";

export interface SyncConfig {
  /** This device. */
  deviceId: string;
  /** Every device of the household, this one included. */
  devices: Record<string, { name: string; seen: number }>;
}

export interface SyncStoreState {
  /** None while this device belongs to no household. */
  config: SyncConfig | null;
}

export const syncStore = create<SyncStoreState>()(() => ({ config: null }));

/** True when the household lists a device other than this one. */
export function hasOtherDevices(config: SyncConfig | null): boolean {
  if (!config) return false;
  return Object.keys(config.devices).some((id) => id !== config.deviceId);
}
