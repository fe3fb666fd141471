import { describe, expect, it } from "vitest";
import { hasOtherDevices, type SyncConfig } from "./syncStore";
import { memberConfig } from "./testing/syncConfig";

const seen = { name: "TV", seen: 1 };

describe("whether the household has another device", () => {
  it.each<[string, SyncConfig | null, boolean]>([
    ["no household", null, false],
    ["only this device", memberConfig({ deviceId: "a", devices: { a: seen } }), false],
    ["no devices listed", memberConfig({ deviceId: "a", devices: {} }), false],
    ["another device", memberConfig({ deviceId: "a", devices: { a: seen, b: seen } }), true],
    [
      "another device, this one not listed",
      memberConfig({ deviceId: "a", devices: { b: seen } }),
      true,
    ],
  ])("%s", (_, config, other) => {
    expect(hasOtherDevices(config)).toBe(other);
  });
});
