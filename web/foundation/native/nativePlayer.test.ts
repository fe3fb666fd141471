import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import { nativePlayer } from "./nativePlayer";

let shell: FakeShell | undefined;
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

describe("nativePlayer", () => {
  it.each([
    ["deviceInfo", () => nativePlayer.deviceInfo(), "device_info", {}],
    ["exitApp", () => nativePlayer.exitApp(), "exit_app", {}],
    ["bootStart", () => nativePlayer.bootStart(), "boot_start", {}],
    ["setBootStart", () => nativePlayer.setBootStart(true), "set_boot_start", { on: true }],
    ["openOverlaySettings", () => nativePlayer.openOverlaySettings(), "open_overlay_settings", {}],
    ["lastExit", () => nativePlayer.lastExit(), "last_exit", {}],
    ["clearLastExit", () => nativePlayer.clearLastExit(), "clear_last_exit", {}],
    ["stop", () => nativePlayer.stop(), "stop", {}],
    ["pause", () => nativePlayer.pause(), "pause", {}],
    ["resume", () => nativePlayer.resume(), "resume", {}],
    ["seek", () => nativePlayer.seek(12.5), "seek", { seconds: 12.5 }],
    ["setVolume", () => nativePlayer.setVolume(0.4), "set_volume", { volume: 0.4 }],
    [
      "setResizeMode",
      () => nativePlayer.setResizeMode("fill"),
      "set_resize_mode",
      { mode: "fill" },
    ],
    [
      "selectTrack",
      () => nativePlayer.selectTrack("text", -1),
      "select_track",
      { kind: "text", index: -1 },
    ],
  ])("%s calls the plugin's %s command", async (_, call, command, args) => {
    shell = installFakeShell({ platform: "android" });
    const cmd = `plugin:zibplayer|${command}`;
    shell.handle(cmd, () => ({ answered: command }));
    await expect(call()).resolves.toEqual({ answered: command });
    expect(shell.callsTo(cmd)).toEqual([args]);
  });

  it("rejects where the host has no such plugin", async () => {
    shell = installFakeShell({ platform: "linux" });
    await expect(nativePlayer.bootStart()).rejects.toBeDefined();
  });

  it("rejects outside the program", async () => {
    await expect(nativePlayer.deviceInfo()).rejects.toBeDefined();
  });
});
