// The client against the loopback household service, shared by the Node run and the Chromium
// run: the service is driven through its control routes, so both meet it the same way.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SyncHttpError, syncApi, syncTransport, type SyncItem } from "../syncApi";

interface LoggedRequest {
  method: string;
  url: string;
  bearer: boolean;
  json: boolean;
  op?: string;
}

const hex = (n: number) =>
  Array.from(crypto.getRandomValues(new Uint8Array(n)), (b) =>
    b.toString(16).padStart(2, "0"),
  ).join("");

export function syncApiCases(base: () => string): void {
  const control = async (path: string, body = "") => {
    const response = await fetch(`${base()}/_control/${path}`, { method: "POST", body });
    return response.json();
  };
  const log = async (): Promise<LoggedRequest[]> =>
    (await fetch(`${base()}/_control/requests`)).json();
  const item = (k: string, t: number): SyncItem => ({ k, v: `sealed-${k}-${t}`, t });
  const limit = syncTransport.limitMs;
  const realBase = syncTransport.base;
  let gid: string;
  let token: string;

  beforeEach(async () => {
    syncTransport.base = base;
    gid = hex(16);
    token = hex(20);
    await control("faults");
    await control("page-size", "500");
    await control("requests");
  });
  afterEach(async () => {
    syncTransport.limitMs = limit;
    syncTransport.base = realBase;
    await control("faults");
  });

  const status = (promise: Promise<unknown>) =>
    promise.then(
      () => "ok",
      (error: unknown) => (error instanceof SyncHttpError ? error.status : String(error)),
    );

  describe("syncApi against the household service", () => {
    it("registers a group once, and refuses another token", async () => {
      await syncApi.register(gid, token);
      await syncApi.register(gid, token);
      expect(await status(syncApi.register(gid, "other"))).toBe(403);
      expect(await status(syncApi.pull(gid, "other", 0))).toBe(403);
      expect(await status(syncApi.pull(hex(16), token, 0))).toBe(404);
    });

    it("pages pushed items in order, two at a time", async () => {
      await syncApi.register(gid, token);
      await syncApi.push(gid, token, [item("a", 1), item("b", 1), item("c", 1)]);
      await syncApi.push(gid, token, [item("a", 2), item("b", 0)]);
      await control("page-size", "2");
      const pages = [];
      let since = 0;
      for (;;) {
        const page = await syncApi.pull(gid, token, since);
        pages.push(page.items.map((i) => i.v));
        expect(page.rev).toBeGreaterThanOrEqual(since);
        since = page.rev;
        if (!page.more) break;
      }
      expect(pages).toEqual([["sealed-b-1", "sealed-c-1"], ["sealed-a-2"]]);
      expect((await syncApi.pull(gid, token, since)).items).toEqual([]);
      expect((await syncApi.pull(gid, token, since + 50)).rev).toBe(since + 50);
    });

    it("sends the token and a JSON type only when due", async () => {
      await syncApi.register(gid, token);
      await syncApi.push(gid, token, [item("a", 1)]);
      await syncApi.pull(gid, token, 0);
      await syncApi.openLink(hex(8), "pub");
      // A browser asks before each of these (OPTIONS); those carry neither.
      const seen = (await log())
        .filter((r) => r.method !== "OPTIONS")
        .map((r) => [r.op, r.bearer, r.json]);
      expect(seen).toEqual([
        ["register", true, false],
        ["push", true, true],
        ["pull", true, false],
        ["openLink", false, true],
      ]);
      expect(JSON.stringify(await log())).not.toContain(token);
    });

    it("removes a group; a second removal is no error, a pull is", async () => {
      await syncApi.register(gid, token);
      await syncApi.remove(gid, token);
      await syncApi.remove(gid, token);
      expect(await status(syncApi.pull(gid, token, 0))).toBe(404);
      expect(await status(syncApi.push(gid, token, []))).toBe(404);
    });

    it("carries a link from opening to confirmation, then closes the slot", async () => {
      const slot = hex(6);
      expect(await syncApi.openLink(slot, "pub-a")).toBe(true);
      expect(await syncApi.openLink(slot, "pub-b")).toBe(false);
      expect(await syncApi.lookupLink(slot)).toEqual({ pub: "pub-a" });
      expect(await syncApi.lookupLink(hex(6))).toBeNull();
      expect(await syncApi.collectLink(slot)).toBeNull();
      await syncApi.answerLink(slot, "pub-c", "box");
      expect(await status(syncApi.answerLink(slot, "pub-d", "box"))).toBe(409);
      // Answered: no one else finds it.
      expect(await syncApi.lookupLink(slot)).toBeNull();
      expect(await syncApi.collectLink(slot)).toEqual({ pub: "pub-c", box: "box" });
      expect(await syncApi.collectConfirm(slot)).toBeNull();
      await syncApi.confirmLink(slot, "tag");
      expect(await syncApi.collectConfirm(slot)).toBe("tag");
      expect(await status(syncApi.collectLink(slot))).toBe(404);
      expect(await status(syncApi.answerLink(slot, "pub-d", "box"))).toBe(404);
    });

    it.each([
      ["status=503,action=pull", 503],
      ["status=401,action=pull", 401],
      ["invalid-json,action=pull", "not JSON"],
      ["truncate,action=pull", "error"],
    ])("fails a pull under %s", async (fault, expected) => {
      await syncApi.register(gid, token);
      await syncApi.push(gid, token, [item("a", 1)]);
      await control("faults", fault);
      const outcome = await status(syncApi.pull(gid, token, 0));
      if (typeof expected === "number") expect(outcome).toBe(expected);
      else expect(String(outcome)).toMatch(expected === "error" ? /./ : expected);
      expect(outcome).not.toBe("ok");
    });

    it("aborts a stalled answer at its limit", async () => {
      await syncApi.register(gid, token);
      await control("faults", "stall=5,action=pull");
      syncTransport.limitMs = 300;
      expect(String(await status(syncApi.pull(gid, token, 0)))).toMatch(/abort/i);
    });

    it("stores a push whose answer was dropped", async () => {
      await syncApi.register(gid, token);
      // Every push: a browser tries a request again once when a kept connection drops.
      await control("faults", "drop,action=push");
      expect(await status(syncApi.push(gid, token, [item("a", 1)]))).not.toBe("ok");
      await control("faults");
      await syncApi.push(gid, token, [item("b", 1)]);
      expect((await syncApi.pull(gid, token, 0)).items.map((i) => i.k)).toEqual(["a", "b"]);
    });
  });
}
