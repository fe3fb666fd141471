// The household sync's small state store: the membership, the pass and the link flow, read by
// the screens through selectors.
import { create } from "zustand";
import type { SyncConfig } from "./engine/syncConfig";
import type { LinkState } from "./link/linkState";

export type { SyncConfig } from "./engine/syncConfig";

interface SyncStoreState {
  /** None while this device belongs to no household. */
  config: SyncConfig | null;
  busy: boolean;
  /** End of the last successful pass, ms; not saved. */
  lastSync: number | null;
  /** The last pass failed, the household still being there. */
  error: boolean;
  /** The household was erased elsewhere. */
  erased: boolean;
  /** Another device removed this one. */
  removed: boolean;
  link: LinkState;
  /** Another device changed the active subscription; the notice is due. */
  switched: { device: string; name: string } | null;
}

export function initialSyncState(): SyncStoreState {
  return {
    config: null,
    busy: false,
    lastSync: null,
    error: false,
    erased: false,
    removed: false,
    link: { step: "idle" },
    switched: null,
  };
}

export const syncStore = create<SyncStoreState>()(initialSyncState);

/** Merges fields into the current configuration; nothing without one. */
export function patchSyncConfig(fields: Partial<SyncConfig>): void {
  syncStore.setState((s) => {
    const config = s.config;
    if (!config) return s;
    // The same fields keep the same configuration, so that an idle pass leaves it as it was.
    const same = (Object.keys(fields) as (keyof SyncConfig)[]).every((k) =>
      Object.is(config[k], fields[k]),
    );
    return same ? s : { config: { ...config, ...fields } };
  });
}

/** True when the household lists a device other than this one. */
export function hasOtherDevices(config: Pick<SyncConfig, "deviceId" | "devices"> | null): boolean {
  if (!config) return false;
  return Object.keys(config.devices).some((id) => id !== config.deviceId);
}
