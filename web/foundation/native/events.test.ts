import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import { listenEvent, listenPluginEvent } from "./events";

let shell: FakeShell;
afterEach(() => shell?.uninstall());

describe("listenEvent", () => {
  it("subscribes with a handler callback and delivers the payload", async () => {
    shell = installFakeShell();
    const seen: unknown[] = [];
    await listenEvent("mpv-progress", (event) => seen.push(event));
    const [args] = shell.callsTo("plugin:event|listen");
    expect(args).toEqual({
      event: "mpv-progress",
      target: { kind: "Any" },
      handler: expect.any(Number),
    });
    shell.emit("mpv-progress", { playbackId: "p1", position: 3 });
    shell.emit("mpv-ended", { playbackId: "p1" });
    expect(seen).toEqual([
      { event: "mpv-progress", id: expect.any(Number), payload: { playbackId: "p1", position: 3 } },
    ]);
  });

  it.each([
    ["a window label", { target: "main" }, { kind: "AnyLabel", label: "main" }],
    ["a target object", { target: { kind: "Window", label: "x" } }, { kind: "Window", label: "x" }],
    ["no target", {}, { kind: "Any" }],
  ])("passes %s as the target", async (_name, options, target) => {
    shell = installFakeShell();
    await listenEvent("update-progress", () => {}, options);
    expect(shell.callsTo("plugin:event|listen")[0].target).toEqual(target);
  });

  it("listens to a label's events only", async () => {
    shell = installFakeShell();
    const seen: unknown[] = [];
    await listenEvent("update-progress", (e) => seen.push(e.payload), { target: "main" });
    shell.emit("update-progress", 1, { label: "settings" });
    shell.emit("update-progress", 2, { label: "main" });
    expect(seen).toEqual([2]);
  });

  it("unlistens once: removes the page handler and tells the program", async () => {
    shell = installFakeShell();
    const seen: unknown[] = [];
    const unlisten = await listenEvent("mpv-ended", (e) => seen.push(e.payload));
    const eventId = shell.listeners("mpv-ended")[0].eventId;
    await unlisten();
    await unlisten();
    expect(shell.callsTo("plugin:event|unlisten")).toEqual([{ event: "mpv-ended", eventId }]);
    expect(shell.callbackCount()).toBe(0);
    expect(shell.emit("mpv-ended", {})).toBe(0);
    expect(seen).toEqual([]);
  });

  it("rejects and leaves no callback when the subscription is refused", async () => {
    shell = installFakeShell();
    shell.handle("plugin:event|listen", () => {
      throw "Command plugin:event|listen not allowed by ACL";
    });
    await expect(listenEvent("mpv-ended", () => {})).rejects.toBe(
      "Command plugin:event|listen not allowed by ACL",
    );
    expect(shell.callbackCount()).toBe(0);
  });

  it("rejects outside the program", async () => {
    await expect(listenEvent("mpv-ended", () => {})).rejects.toThrow("Native bridge unavailable");
  });
});

describe("listenPluginEvent", () => {
  it("registers a channel and removes it by its id", async () => {
    shell = installFakeShell({ platform: "android" });
    shell.handle("plugin:app|register_listener", () => null);
    shell.handle("plugin:app|remove_listener", () => null);
    const presses: unknown[] = [];
    const listener = await listenPluginEvent("app", "back-button", (p) => presses.push(p));
    const [args] = shell.callsTo("plugin:app|register_listener");
    expect(args).toEqual({ event: "back-button", handler: listener.channelId });
    shell.call(listener.channelId, { canGoBack: false });
    expect(presses).toEqual([{ canGoBack: false }]);
    await listener.unregister();
    expect(shell.callsTo("plugin:app|remove_listener")).toEqual([
      { event: "back-button", channelId: listener.channelId },
    ]);
    expect(shell.callbackCount()).toBe(0);
  });

  it("falls back to the older command name", async () => {
    shell = installFakeShell({ platform: "android" });
    shell.handle("plugin:zibplayer|registerListener", () => null);
    await listenPluginEvent("zibplayer", "state", () => {});
    expect(shell.calls.map((c) => c.cmd)).toEqual([
      "plugin:zibplayer|register_listener",
      "plugin:zibplayer|registerListener",
    ]);
  });

  it("fails when neither name is known, without leaking the channel", async () => {
    shell = installFakeShell();
    await expect(listenPluginEvent("app", "back-button", () => {})).rejects.toBe(
      "Command plugin:app|registerListener not found",
    );
    expect(shell.callbackCount()).toBe(0);
  });
});
