import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import { invokeCommand, ShellUnavailableError } from "./invoke";
import { appVersion, osHostName } from "./appInfo";
import { currentWindow } from "./window";

let shell: FakeShell | undefined;
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

describe("invokeCommand", () => {
  it("sends the name and JSON arguments and resolves with the answer", async () => {
    shell = installFakeShell();
    const args = {
      url: "http://a/b.ts",
      playbackId: "p1",
      resumeAt: 12.5,
      audioLanguages: undefined,
    };
    await expect(invokeCommand("play_with_mpv", args)).resolves.toBeNull();
    await invokeCommand("stop_mpv");
    expect(shell.calls).toEqual([
      { cmd: "play_with_mpv", args: { url: "http://a/b.ts", playbackId: "p1", resumeAt: 12.5 } },
      { cmd: "stop_mpv", args: {} },
    ]);
  });

  it("rejects with the native error value", async () => {
    shell = installFakeShell();
    shell.handle("open_link", () => {
      throw "link refused";
    });
    await expect(invokeCommand("open_link", { url: "javascript:x" })).rejects.toBe("link refused");
    await expect(invokeCommand("no_such")).rejects.toBe("Command no_such not found");
  });

  it("rejects at once outside the program", async () => {
    await expect(invokeCommand("stop_mpv")).rejects.toBeInstanceOf(ShellUnavailableError);
    await expect(appVersion()).rejects.toBeInstanceOf(ShellUnavailableError);
    await expect(currentWindow().isFullscreen()).rejects.toBeInstanceOf(ShellUnavailableError);
  });
});

describe("application and window", () => {
  it("asks the app and os services", async () => {
    shell = installFakeShell({ appVersion: "0.2.0", hostName: "salon" });
    expect(await appVersion()).toBe("0.2.0");
    expect(await osHostName()).toBe("salon");
    expect(shell.calls.map((c) => c.cmd)).toEqual(["plugin:app|version", "plugin:os|hostname"]);
  });

  it("drives the full-screen state of its own window", async () => {
    shell = installFakeShell({ label: "main" });
    const win = currentWindow();
    expect(await win.isFullscreen()).toBe(false);
    await win.setFullscreen(true);
    expect(await win.isFullscreen()).toBe(true);
    expect(shell.calls).toEqual([
      { cmd: "plugin:window|is_fullscreen", args: { label: "main" } },
      { cmd: "plugin:window|set_fullscreen", args: { label: "main", value: true } },
      { cmd: "plugin:window|is_fullscreen", args: { label: "main" } },
    ]);
  });

  it("reports resizes of this window only", async () => {
    shell = installFakeShell({ label: "main" });
    const sizes: unknown[] = [];
    const unlisten = await currentWindow().onResized((size) => sizes.push(size));
    expect(shell.callsTo("plugin:event|listen")[0]).toMatchObject({
      event: "zib://resize",
      target: { kind: "AnyLabel", label: "main" },
    });
    shell.emit("zib://resize", { width: 800, height: 600 }, { label: "other" });
    shell.emit("zib://resize", { width: 1400, height: 900 }, { label: "main" });
    expect(sizes).toEqual([{ width: 1400, height: 900 }]);
    await unlisten();
    expect(shell.listeners()).toEqual([]);
  });
});
