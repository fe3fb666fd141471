import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import { StoreClient } from "./storeClient";

let shell: FakeShell | undefined;
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

describe("StoreClient", () => {
  it("loads with the page's options and sends every command with its rid", async () => {
    shell = installFakeShell();
    const store = await StoreClient.load("zibtv-state.bin");
    await store.set("state", '{"version":1}');
    await store.save();
    expect(await store.length()).toBe(1);
    expect(await store.keys()).toEqual(["state"]);
    expect(await store.delete("state")).toBe(true);
    await store.clear();
    await store.close();
    const rid = store.rid;
    expect(shell.calls).toEqual([
      {
        cmd: "plugin:store|load",
        args: { path: "zibtv-state.bin", options: { autoSave: false, defaults: {} } },
      },
      { cmd: "plugin:store|set", args: { rid, key: "state", value: '{"version":1}' } },
      { cmd: "plugin:store|save", args: { rid } },
      { cmd: "plugin:store|length", args: { rid } },
      { cmd: "plugin:store|keys", args: { rid } },
      { cmd: "plugin:store|delete", args: { rid, key: "state" } },
      { cmd: "plugin:store|clear", args: { rid } },
      { cmd: "plugin:resources|close", args: { rid } },
    ]);
    expect(shell.store.saved.get("zibtv-state.bin")).toEqual({ state: '{"version":1}' });
  });

  it("tells a stored null from a missing key by the exists flag only", async () => {
    shell = installFakeShell();
    const store = await StoreClient.load("catalog-1-live.json");
    await store.set("nothing", null);
    await store.set("zero", 0);
    expect(await store.get("nothing")).toBeNull();
    expect(await store.get("zero")).toBe(0);
    expect(await store.get("missing")).toBeUndefined();
  });

  it("rejects on a store error and on a malformed answer", async () => {
    shell = installFakeShell();
    const store = await StoreClient.load("zibtv-state.bin");
    shell.store.failNext("plugin:store|save", "failed to write the store file");
    await expect(store.save()).rejects.toBe("failed to write the store file");
    shell.handle("plugin:store|get", () => "not a pair");
    await expect(store.get("state")).rejects.toThrow("Invalid store answer");
    shell.handle("plugin:store|load", () => "rid?");
    await expect(StoreClient.load("x.json")).rejects.toThrow("Invalid store answer");
  });

  it("rejects outside the program", async () => {
    await expect(StoreClient.load("zibtv-state.bin")).rejects.toThrow("Native bridge unavailable");
  });
});
