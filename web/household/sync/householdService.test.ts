// The loopback household service's own rules, met with plain requests.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startSyncService, type SyncService } from "../../../tools/sync/index.js";

let service: SyncService;
let clock = 1_000_000;
beforeAll(async () => {
  service = await startSyncService({ now: () => clock });
});
afterAll(() => service.close());

const gidOf = (n: number) => n.toString(16).padStart(32, "0");
let next = 1;
const call = async (method: string, path: string, token?: string, body?: unknown) => {
  const headers: Record<string, string> = {};
  if (token) headers.authorization = `Bearer ${token}`;
  const response = await fetch(`${service.url}${path}`, {
    method,
    headers,
    body: body === undefined ? undefined : typeof body === "string" ? body : JSON.stringify(body),
  });
  const text = await response.text();
  const data =
    response.headers.get("content-type")?.includes("json") && text
      ? JSON.parse(text)
      : text || null;
  return { status: response.status, data, headers: response.headers };
};

describe("groups", () => {
  it.each([
    ["PUT", "", "tok", 201],
    ["PUT", "", "tok", 200],
    ["PUT", "", "other", 403],
    ["PUT", "", undefined, 401],
    ["GET", "/items", undefined, 401],
    ["GET", "/items", "other", 403],
    ["GET", "/items", "tok", 200],
    ["GET", "/items?since=x", "tok", 400],
    ["GET", "/items?since=-1", "tok", 400],
    ["POST", "/items", "tok", 400],
    ["DELETE", "", "other", 403],
    ["DELETE", "", "tok", 204],
    ["DELETE", "", "tok", 404],
    ["GET", "/items", "tok", 404],
  ])("%s %s with %s answers %i", async (method, rest, token, expected) => {
    expect((await call(method, `/v1/groups/${gidOf(1)}${rest}`, token)).status).toBe(expected);
  });

  it.each([
    ["a group id that is not hex", "/v1/groups/XYZ", undefined],
    ["items not a list", `/v1/groups/${gidOf(2)}/items`, { items: {} }],
    ["an item without a stamp", `/v1/groups/${gidOf(2)}/items`, { items: [{ k: "a", v: "b" }] }],
    ["a negative stamp", `/v1/groups/${gidOf(2)}/items`, { items: [{ k: "a", v: "b", t: -1 }] }],
    [
      "a name that is not base64url",
      `/v1/groups/${gidOf(2)}/items`,
      { items: [{ k: "a b", v: "b", t: 1 }] },
    ],
    ["a body that is not JSON", `/v1/groups/${gidOf(2)}/items`, "{"],
  ])("refuses %s", async (_name, path, body) => {
    await call("PUT", `/v1/groups/${gidOf(2)}`, "tok");
    expect(
      (await call(body === undefined ? "PUT" : "POST", path, "tok", body ?? undefined)).status,
    ).toBe(400);
  });

  it("keeps the largest stamp per name, a tie replacing, with a new revision only then", async () => {
    const gid = gidOf(100 + next++);
    const push = (items: unknown[]) => call("POST", `/v1/groups/${gid}/items`, "tok", { items });
    await call("PUT", `/v1/groups/${gid}`, "tok");
    await push([{ k: "a", v: "one", t: 5 }]);
    await push([{ k: "a", v: "older", t: 4 }]);
    expect(service.items(gid).map(({ v, rev }) => [v, rev])).toEqual([["one", 1]]);
    await push([{ k: "a", v: "tie", t: 5 }]);
    expect(service.items(gid).map(({ v, rev }) => [v, rev])).toEqual([["tie", 2]]);
    const pulled = await call("GET", `/v1/groups/${gid}/items?since=1`, "tok");
    expect(pulled.data).toEqual({ items: [{ k: "a", v: "tie", t: 5 }], rev: 2, more: false });
  });

  it("knows groups by a hash of their token, and keeps no token in its log", async () => {
    const gid = gidOf(200);
    await call("PUT", `/v1/groups/${gid}`, "sesame-token-123");
    expect(JSON.stringify(service.requests)).not.toContain("sesame");
  });

  it("answers pages other origins may read", async () => {
    const preflight = await fetch(`${service.url}/v1/links`, { method: "OPTIONS" });
    expect(preflight.status).toBe(204);
    expect(preflight.headers.get("access-control-allow-headers")).toContain("authorization");
    expect((await call("GET", "/v1/links/nope")).headers.get("access-control-allow-origin")).toBe(
      "*",
    );
  });
});

describe("link slots", () => {
  it("stay open for at least 11 minutes, then are gone", async () => {
    expect((await call("POST", "/v1/links", undefined, { slot: "s1", pub: "p" })).status).toBe(201);
    clock += 11 * 60 * 1000 - 1;
    expect((await call("GET", "/v1/links/s1")).data).toEqual({ pub: "p" });
    expect((await call("POST", "/v1/links", undefined, { slot: "s1", pub: "q" })).status).toBe(409);
    clock += 1;
    expect((await call("GET", "/v1/links/s1")).status).toBe(404);
    expect((await call("POST", "/v1/links", undefined, { slot: "s1", pub: "q" })).status).toBe(201);
  });

  it.each([
    [{ slot: "a/b", pub: "p" }],
    [{ slot: "s", pub: "" }],
    [{ slot: "s", pub: 5 }],
    [["s", "p"]],
  ])("refuses to open %o", async (body) => {
    expect((await call("POST", "/v1/links", undefined, body)).status).toBe(400);
  });

  it("take one reply and one confirmation, and close once the confirmation is collected", async () => {
    await call("POST", "/v1/links", undefined, { slot: "s2", pub: "p" });
    expect((await call("GET", "/v1/links/s2/reply")).status).toBe(204);
    expect((await call("POST", "/v1/links/s2/reply", undefined, { pub: "r", box: 7 })).status).toBe(
      400,
    );
    expect(
      (await call("POST", "/v1/links/s2/reply", undefined, { pub: "r", box: "b" })).status,
    ).toBe(201);
    expect(
      (await call("POST", "/v1/links/s2/reply", undefined, { pub: "r", box: "c" })).status,
    ).toBe(409);
    // Answered: no longer found by a lookup.
    expect((await call("GET", "/v1/links/s2")).status).toBe(404);
    expect((await call("GET", "/v1/links/s2/reply")).data).toEqual({ pub: "r", box: "b" });
    expect((await call("GET", "/v1/links/s2/confirm")).status).toBe(204);
    expect((await call("POST", "/v1/links/s2/confirm", undefined, { tag: 5 })).status).toBe(400);
    expect((await call("POST", "/v1/links/s2/confirm", undefined, { tag: "t" })).status).toBe(201);
    expect((await call("POST", "/v1/links/s2/confirm", undefined, { tag: "u" })).status).toBe(409);
    expect((await call("GET", "/v1/links/s2/confirm")).data).toEqual({ tag: "t" });
    expect((await call("GET", "/v1/links/s2/reply")).status).toBe(404);
    expect((await call("GET", "/v1/links/s2/confirm")).status).toBe(404);
  });

  it("hold a question for the confirmation until it comes, or for the seconds asked", async () => {
    await call("POST", "/v1/links", undefined, { slot: "s3", pub: "p" });
    await call("POST", "/v1/links/s3/reply", undefined, { pub: "r", box: "b" });
    expect((await call("GET", "/v1/links/s3/confirm?wait=x")).status).toBe(400);
    expect((await call("GET", "/v1/links/s3/confirm?wait=1")).status).toBe(204);
    const held = call("GET", "/v1/links/s3/confirm?wait=15");
    expect((await call("POST", "/v1/links/s3/confirm", undefined, { tag: "t" })).status).toBe(201);
    expect((await held).data).toEqual({ tag: "t" });
    expect((await call("GET", "/v1/links/s3/confirm?wait=1")).status).toBe(404);
  });

  it("refuse a client past ten misses a minute, lookups and answers alike", async () => {
    clock += 60 * 60 * 1000;
    await call("POST", "/v1/links", undefined, { slot: "open", pub: "p" });
    for (let i = 0; i < 5; i++) {
      expect((await call("GET", `/v1/links/none${i}`)).status).toBe(404);
      const answer = await call("POST", `/v1/links/gone${i}/reply`, undefined, {
        pub: "r",
        box: "b",
      });
      expect(answer.status).toBe(404);
    }
    // The eleventh try is refused, even for a slot that is open.
    expect((await call("GET", "/v1/links/open")).status).toBe(429);
    expect(
      (await call("POST", "/v1/links/open/reply", undefined, { pub: "r", box: "b" })).status,
    ).toBe(429);
    clock += 60 * 1000;
    expect((await call("GET", "/v1/links/open")).data).toEqual({ pub: "p" });
  });
});

describe("fault switches", () => {
  it("act on the chosen operation and request only", async () => {
    const gid = gidOf(300);
    await call("PUT", `/v1/groups/${gid}`, "tok");
    service.setFaults("status=503,action=pull,nth=2");
    const statuses = [];
    for (let i = 0; i < 3; i++)
      statuses.push((await call("GET", `/v1/groups/${gid}/items`, "tok")).status);
    expect(statuses).toEqual([200, 503, 200]);
    expect((await call("PUT", `/v1/groups/${gid}`, "tok")).status).toBe(200);
    service.setFaults(null);
  });

  it("refuse an unknown switch", () => {
    expect(() => service.setFaults("nth=x")).toThrow(/unknown fault/);
    expect(() => service.setFaults("explode")).toThrow(/unknown fault/);
  });
});
