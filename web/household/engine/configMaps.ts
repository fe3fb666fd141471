// The configuration's large maps (known digests, stash, devices) are changed in place during a
// pass, since copying a household's worth of digests per item would not keep up. A map handed
// to a queued write is shared: the next change copies it first, so what reaches the disk is
// the configuration as it was when the write was queued.
import { syncStore } from "../syncStore";
import type { SyncConfig } from "./syncConfig";

type MapField = "known" | "stash" | "devices";

const shared = new WeakSet<object>();

/** Marks the configuration's maps as handed out; later changes copy them. */
export function shareConfigMaps(config: SyncConfig): void {
  shared.add(config.known);
  shared.add(config.stash);
  shared.add(config.devices);
}

/** The current configuration's map, safe to change in place; null without a configuration. */
export function writableMap<F extends MapField>(field: F): SyncConfig[F] | null {
  const config = syncStore.getState().config;
  if (!config) return null;
  let map = config[field];
  // Screens select the devices: every change of them is a new configuration.
  if (shared.has(map) || field === "devices") {
    map = { ...map };
    syncStore.setState({ config: { ...config, [field]: map } });
  }
  return map;
}
