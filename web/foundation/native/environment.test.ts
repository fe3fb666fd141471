import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";

let shell: FakeShell | undefined;

afterEach(() => {
  shell?.uninstall();
  shell = undefined;
  vi.unstubAllGlobals();
});

async function loadEnvironment() {
  vi.resetModules();
  return import("./environment");
}

describe("setting tests", () => {
  it("reads the in-shell flag on every call", async () => {
    const { isInsideShell } = await loadEnvironment();
    expect(isInsideShell()).toBe(false);
    shell = installFakeShell();
    expect(isInsideShell()).toBe(true);
    globalThis.__ZIB_SHELL__ = "true" as unknown as boolean;
    expect(isInsideShell()).toBe(false);
  });

  it.each([
    // platform, user agent, android, desktop host
    ["android", "Mozilla/5.0 (Linux; Android 13)", true, false],
    ["linux", "Mozilla/5.0 (X11; Linux x86_64)", false, true],
    ["windows", "Mozilla/5.0 (X11; Linux x86_64)", false, true],
    ["macos", "Mozilla/5.0 (Windows NT 10.0)", false, true],
    ["macos", "Mozilla/5.0 (Macintosh)", false, false],
  ])("inside the shell on %s (%s)", async (platform, userAgent, android, desktop) => {
    vi.stubGlobal("navigator", { userAgent });
    shell = installFakeShell({ platform, osVersion: "14.2" });
    const env = await loadEnvironment();
    expect(env.osPlatform()).toBe(platform);
    expect(env.osVersion()).toBe("14.2");
    expect(env.isAndroidShell).toBe(android);
    expect(env.isWindowsHost).toBe(desktop);
  });

  it.each([
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64)", true],
    ["Mozilla/5.0 (X11; Linux x86_64)", false],
  ])("in a plain browser follows the user agent %s", async (userAgent, desktop) => {
    vi.stubGlobal("navigator", { userAgent });
    const env = await loadEnvironment();
    expect(env.isAndroidShell).toBe(false);
    expect(env.isWindowsHost).toBe(desktop);
    expect(env.osPlatform()).toBe("");
  });

  it("fixes the tests at load", async () => {
    shell = installFakeShell({ platform: "android" });
    const env = await loadEnvironment();
    shell.uninstall();
    expect(env.isAndroidShell).toBe(true);
  });
});
