// Test helper: a household membership with only the fields a test cares about set.
import type { SyncConfig } from "../engine/syncConfig";

export function memberConfig(fields: Partial<SyncConfig> = {}): SyncConfig {
  return {
    secret: "",
    deviceId: "me",
    deviceName: "Here",
    rev: 0,
    level: 1,
    known: {},
    stash: {},
    devices: {},
    ...fields,
  };
}
