import { describe, expect, it } from "vitest";
import { androidDeviceName, userAgentDeviceName } from "./deviceName";

describe("the device's name", () => {
  it.each([
    ["samsung", "SM-T580", "Samsung SM-T580"],
    ["Xiaomi", "xiaomi Mi Box S", "xiaomi Mi Box S"],
    ["", "Shield", "Shield"],
    ["google", " ", ""],
    [7, "TV", "TV"],
  ])("from the Android facts %j and %j", (maker, model, name) => {
    expect(androidDeviceName(maker, model)).toBe(name);
  });

  it.each([
    [
      "Mozilla/5.0 (Linux; Android 12; SHIELD Android TV Build/SQ1A) AppleWebKit",
      "SHIELD Android TV",
    ],
    ["Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36", "Android"],
    ["Mozilla/5.0 (Linux; Android 9; AFTMM) AppleWebKit", "AFTMM"],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36", "ZibTV"],
  ])("from the user agent %s", (agent, name) => {
    expect(userAgentDeviceName(agent)).toBe(name);
  });
});
