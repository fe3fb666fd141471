import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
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

  it("keeps a large text inline where the store lacks the raw-body commands", async () => {
    shell = installFakeShell();
    const store = await StoreClient.load("catalog-1-live.json");
    for (const text of ["[1,2]", new TextEncoder().encode("[1,2]"), new Blob(["[1,2]"])]) {
      await store.setBulk("catalog", { version: 1 }, "data", text);
      expect(await store.get("catalog")).toEqual({ version: 1, data: "[1,2]" });
      expect(await store.getBulk("catalog", "data")).toEqual({
        value: { version: 1, data: "[1,2]" },
      });
    }
    expect(await store.getBulk("missing", "data")).toBeUndefined();
    await store.set("text", "plain");
    expect(await store.getBulk("text", "data")).toBeUndefined();
  });

  it("posts a large text as a raw body, and passes its address on when reading", async () => {
    const received: string[] = [];
    let refuse = false;
    const server: Server = createServer((req, res) => {
      const parts: Buffer[] = [];
      req.on("data", (p: Buffer) => parts.push(p));
      req.on("end", () => {
        received.push(`${req.method} ${Buffer.concat(parts).toString("utf8")}`);
        if (refuse) res.writeHead(400).end("The uploaded text is not valid UTF-8.");
        else res.writeHead(204).end();
      });
    });
    await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
    try {
      const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/__zib_upload/t`;
      shell = installFakeShell();
      const asked: unknown[] = [];
      shell.handle("plugin:store|set_bulk", (args) => {
        asked.push(args);
        return { uploadUrl: url };
      });
      const store = await StoreClient.load("catalog-1-live.json");
      for (const text of ["Ciné ★", new TextEncoder().encode("Ciné ★"), new Blob(["Ciné ★"])])
        await store.setBulk("catalog", { version: 1 }, "data", text);
      expect(received).toEqual(Array(3).fill("POST Ciné ★"));
      expect(asked[0]).toEqual({
        rid: store.rid,
        key: "catalog",
        value: { version: 1 },
        field: "data",
      });
      refuse = true;
      await expect(store.setBulk("catalog", {}, "data", "x")).rejects.toThrow("not valid UTF-8");

      shell.handle("plugin:store|get_bulk", () => ({
        value: { version: 1 },
        bodyUrl: "http://b/1",
      }));
      expect(await store.getBulk("catalog", "data")).toEqual({
        value: { version: 1 },
        bodyUrl: "http://b/1",
      });
      shell.handle("plugin:store|get_bulk", () => {
        throw "The resource id 5 is invalid.";
      });
      await expect(store.getBulk("catalog", "data")).rejects.toBe("The resource id 5 is invalid.");
      shell.handle("plugin:store|set_bulk", () => ({}));
      await expect(store.setBulk("catalog", {}, "data", "x")).rejects.toThrow(
        "Invalid store answer",
      );
    } finally {
      server.closeAllConnections();
      await new Promise((ok) => server.close(ok));
    }
  });

  it("rejects outside the program", async () => {
    await expect(StoreClient.load("zibtv-state.bin")).rejects.toThrow("Native bridge unavailable");
  });
});
