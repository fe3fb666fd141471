// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import {
  collectHelpFacts,
  helpDeviceKind,
  helpFacts,
  helpPageLink,
  helpSummaryLine,
  type CollectedHelpFacts,
} from "./helpFacts";
import { maskIdentifiers } from "./maskIdentifiers";

const CHROME_LINUX = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/130 Safari/537.36";
const ANDROID_UA = "Mozilla/5.0 (Linux; Android 12.1; AFTKA) AppleWebKit/537.36";

describe("maskIdentifiers", () => {
  it.each([
    [42, 24, ""],
    [null, 24, ""],
    ["a4:5e:60:c2:11:9F Shield", 24, "Shield"],
    ["box 00-1A-2b-3C-4d-5E", 24, "box"],
    ["SN 0123456789abcdef tail", 24, "SN tail"],
    ["short 0123456789a", 24, "short 0123456789a"],
    ["Fire TV <Stick>; 4K!", 24, "Fire TV Stick 4K"],
    ["Téléviseur   Ü_1.0+(beta)", 40, "Téléviseur Ü_1.0+(beta)"],
    ["abcdefgh ijklmnop", 9, "abcdefgh"],
  ])("%o cut to %i → %o", (value, length, expected) => {
    expect(maskIdentifiers(value, length)).toBe(expected);
  });
});

const collected = (over: Partial<CollectedHelpFacts>): CollectedHelpFacts => ({
  device: "tv",
  userAgent: "",
  ...over,
});

describe("helpFacts", () => {
  it.each([
    ["plain version", { version: "1.4.2" }, "version", "1.4.2"],
    ["version with a blank", { version: "1.4 beta" }, "version", ""],
    ["version of 25 characters", { version: "1".repeat(25) }, "version", ""],
    [
      "computer has no model",
      { device: "computer" as const, hardware: { manufacturer: "x", model: "y" } },
      "model",
      "",
    ],
    [
      "maker in lower case gets a capital",
      { hardware: { manufacturer: "nvidia", model: "SHIELD Android TV" } },
      "model",
      "Nvidia SHIELD Android TV",
    ],
    [
      "model already named after its maker",
      { hardware: { manufacturer: "Xiaomi", model: "xiaomi Mi Box S" } },
      "model",
      "xiaomi Mi Box S",
    ],
    [
      "model behind a hardware address",
      { hardware: { manufacturer: "", model: "a4:5e:60:c2:11:9f MiBox" } },
      "model",
      "MiBox",
    ],
    ["no model at all", { hardware: { manufacturer: "Sony", model: "" } }, "model", ""],
    ["system from the shell", { os: { name: "linux", version: "6.1.0" } }, "system", "Linux 6.1.0"],
    [
      "version not starting with a digit",
      { os: { name: "windows", version: "ten" } },
      "system",
      "Windows",
    ],
    [
      "Android version from the user agent",
      { os: { name: "android", version: "v12" }, userAgent: ANDROID_UA },
      "system",
      "Android 12.1",
    ],
    ["system from the user agent alone", { userAgent: CHROME_LINUX }, "system", "Linux"],
    [
      "Android wins over Linux in the user agent",
      { userAgent: ANDROID_UA },
      "system",
      "Android 12.1",
    ],
    ["unknown device kind", { device: "watch" as never }, "device", "computer"],
  ] as const)("%s", (_, over, field, expected) => {
    expect(helpFacts(collected(over))[field]).toBe(expected);
  });

  it("writes the summary and the form link, leaving out what is unknown", () => {
    const shown = helpFacts(
      collected({
        version: "0.1.0",
        hardware: { manufacturer: "sony", model: "BRAVIA 4K" },
        os: { name: "android", version: "11" },
      }),
    );
    expect(helpSummaryLine(shown)).toBe("ZibTV 0.1.0 · Sony BRAVIA 4K · Android 11");
    expect(helpPageLink(shown, "de", "https://help.test/form")).toBe(
      "https://help.test/form#v=0.1.0&a=Sony+BRAVIA+4K&s=Android+11&l=de",
    );
    const bare = helpFacts(collected({ device: "computer" }));
    expect(helpSummaryLine(bare)).toBe("ZibTV");
    expect(helpPageLink(bare, "fr", "https://help.test/form")).toBe("https://help.test/form#l=fr");
  });

  it("names the device kind", () => {
    expect([
      helpDeviceKind(false, true),
      helpDeviceKind(true, true),
      helpDeviceKind(true, false),
    ]).toEqual(["computer", "phone", "tv"]);
  });
});

describe("collectHelpFacts", () => {
  let shell: FakeShell | null = null;
  afterEach(() => {
    shell?.uninstall();
    shell = null;
    vi.resetModules();
  });

  it("outside the program keeps only the device and the user agent", async () => {
    const facts = await collectHelpFacts("computer");
    expect(Object.keys(facts).sort()).toEqual(["device", "userAgent"]);
  });

  it("inside the program asks the version and the system, and leaves out what fails", async () => {
    shell = installFakeShell({ appVersion: "0.1.0", platform: "linux", osVersion: "6.1" });
    expect(await collectHelpFacts("computer")).toMatchObject({
      version: "0.1.0",
      os: { name: "linux", version: "6.1" },
    });
    shell.handle("plugin:app|version", () => {
      throw "no";
    });
    const facts = await collectHelpFacts("computer");
    expect(facts.version).toBe("");
    expect(facts.hardware).toBeUndefined();
  });

  it("on Android asks the host for its maker and model", async () => {
    shell = installFakeShell({ platform: "android", osVersion: "12" });
    shell.handle("plugin:zibplayer|device_info", () => ({
      manufacturer: "nvidia",
      model: "SHIELD",
    }));
    vi.resetModules();
    const fresh = await import("./helpFacts");
    const facts = await fresh.collectHelpFacts("tv");
    expect(facts.hardware).toEqual({ manufacturer: "nvidia", model: "SHIELD" });
    shell.handle("plugin:zibplayer|device_info", () => Promise.reject("gone"));
    expect((await fresh.collectHelpFacts("tv")).hardware).toBeUndefined();
  });
});
