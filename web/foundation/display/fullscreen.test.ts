// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../native/testing/fakeShell";
import * as fs from "./fullscreen";

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

let shell: FakeShell | undefined;
beforeEach(() => fs.resetFullscreenState());
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

describe("in a browser", () => {
  let element: Element | null;
  let request: ReturnType<typeof vi.fn>;
  let exit: ReturnType<typeof vi.fn>;

  beforeEach(() => {
    element = null;
    Object.defineProperty(document, "fullscreenElement", {
      configurable: true,
      get: () => element,
    });
    const change = () => document.dispatchEvent(new Event("fullscreenchange"));
    request = vi.fn(async () => {
      element = document.documentElement;
      change();
    });
    exit = vi.fn(async () => {
      element = null;
      change();
    });
    document.documentElement.requestFullscreen = request as never;
    document.exitFullscreen = exit as never;
  });

  it("toggles the page's full screen on the root element and back", async () => {
    fs.toggleFullscreen();
    expect(fs.fullscreenState().busy).toBe(true);
    await settle();
    expect(fs.fullscreenState()).toEqual({ fullscreen: true, busy: false, error: false });
    fs.toggleFullscreen();
    await settle();
    expect(fs.fullscreenState().fullscreen).toBe(false);
    expect(request).toHaveBeenCalledTimes(1);
    expect(exit).toHaveBeenCalledTimes(1);
  });

  it("drops a second request while the first is in flight", async () => {
    fs.toggleFullscreen();
    fs.toggleFullscreen();
    await settle();
    expect(request).toHaveBeenCalledTimes(1);
    expect(exit).not.toHaveBeenCalled();
    expect(fs.fullscreenState().fullscreen).toBe(true);
  });

  it("exit does nothing when not in full screen", async () => {
    fs.exitFullscreen();
    await settle();
    expect(exit).not.toHaveBeenCalled();
    expect(fs.fullscreenState().fullscreen).toBe(false);
  });

  it("a refused request sets the error and keeps the state read last", async () => {
    request.mockRejectedValueOnce(new TypeError("not allowed"));
    fs.toggleFullscreen();
    await settle();
    expect(fs.fullscreenState()).toEqual({ fullscreen: false, busy: false, error: true });
    fs.clearFullscreenError();
    expect(fs.fullscreenState().error).toBe(false);
  });

  it("follows full screen left by other means while watched", async () => {
    const stop = fs.watchFullscreen();
    element = document.documentElement;
    document.dispatchEvent(new Event("fullscreenchange"));
    await settle();
    expect(fs.fullscreenState().fullscreen).toBe(true);
    stop();
    element = null;
    document.dispatchEvent(new Event("fullscreenchange"));
    await settle();
    expect(fs.fullscreenState().fullscreen).toBe(true);
  });
});

describe("inside the program", () => {
  it("sets the window's full screen and reads it back", async () => {
    shell = installFakeShell();
    fs.toggleFullscreen();
    await settle();
    expect(shell.callsTo("plugin:window|set_fullscreen")).toEqual([{ label: "main", value: true }]);
    expect(shell.fullscreen).toBe(true);
    expect(fs.fullscreenState().fullscreen).toBe(true);
    fs.exitFullscreen();
    await settle();
    expect(shell.fullscreen).toBe(false);
    expect(fs.fullscreenState().fullscreen).toBe(false);
  });

  it("reads the state again on every resize of the window", async () => {
    shell = installFakeShell();
    shell.fullscreen = true;
    const stop = fs.watchFullscreen();
    await settle();
    expect(fs.fullscreenState().fullscreen).toBe(true);
    shell.fullscreen = false;
    shell.emit("zib://resize", { width: 1400, height: 900 }, { label: "main" });
    await settle();
    expect(fs.fullscreenState().fullscreen).toBe(false);
    stop();
    await settle();
    expect(shell.listeners("zib://resize")).toEqual([]);
  });

  it("releases a subscription that completes after the release", async () => {
    shell = installFakeShell();
    let answer!: (id: number) => void;
    shell.handle("plugin:event|listen", () => new Promise((resolve) => (answer = resolve)));
    const stop = fs.watchFullscreen();
    stop();
    answer(7);
    await settle();
    expect(shell.callsTo("plugin:event|unlisten")).toEqual([{ event: "zib://resize", eventId: 7 }]);
  });

  it("a failed command sets the error", async () => {
    shell = installFakeShell();
    shell.handle("plugin:window|set_fullscreen", () => {
      throw "not allowed";
    });
    fs.toggleFullscreen();
    await settle();
    expect(fs.fullscreenState()).toEqual({ fullscreen: false, busy: false, error: true });
  });

  it("a failed subscription sets the error", async () => {
    shell = installFakeShell();
    shell.handle("plugin:event|listen", () => {
      throw "denied";
    });
    const stop = fs.watchFullscreen();
    await settle();
    expect(fs.fullscreenState().error).toBe(true);
    stop();
  });
});

describe("in the Android host", () => {
  it("does nothing at all", async () => {
    shell = installFakeShell({ platform: "android" });
    vi.resetModules();
    const android = await import("./fullscreen");
    const stop = android.watchFullscreen();
    android.toggleFullscreen();
    await settle();
    stop();
    expect(shell.calls).toEqual([]);
    expect(android.fullscreenState()).toEqual({ fullscreen: false, busy: false, error: false });
  });
});
