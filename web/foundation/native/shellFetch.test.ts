import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import { bodyAddressOf } from "./fetchBody";
import { shellFetch } from "./shellFetch";

const URL_A = "http://provider.test:8080/player_api.php?username=u&password=p";

let shell: FakeShell | undefined;
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
});

function setup() {
  shell = installFakeShell();
  return shell;
}

async function expectCancelled(promise: Promise<unknown>) {
  const error = await promise.then(
    () => undefined,
    (e: unknown) => e,
  );
  expect(error).toMatchObject({ name: "AbortError", message: "Request cancelled" });
}

describe("shellFetch request", () => {
  it("sends the request to the native HTTP service", async () => {
    const fake = setup();
    fake.http.route("http://sync.test/v1/groups", { status: 201, chunks: ["{}"] });
    await shellFetch("http://sync.test/v1/groups", {
      method: "post",
      headers: { "User-Agent": "ZibTV/0.1.0", "X-Zib": "1" },
      body: JSON.stringify({ a: "é" }),
      connectTimeout: 15000,
    });
    const [args] = fake.callsTo("plugin:http|fetch");
    expect(args.clientConfig).toEqual({
      method: "POST",
      url: "http://sync.test/v1/groups",
      headers: [
        ["user-agent", "ZibTV/0.1.0"],
        ["x-zib", "1"],
        ["content-type", "text/plain;charset=UTF-8"],
      ],
      data: Array.from(new TextEncoder().encode('{"a":"é"}')),
      connectTimeout: 15000,
    });
    expect(fake.callsTo("plugin:http|fetch_send")).toEqual([{ rid: expect.any(Number) }]);
  });

  it("keeps a given header over the request's own one and sends no data for an empty body", async () => {
    const fake = setup();
    await shellFetch("http://a.test/x", {
      method: "PUT",
      headers: [["Content-Type", "application/json"]],
      body: "",
    });
    const { clientConfig } = fake.callsTo("plugin:http|fetch")[0];
    expect(clientConfig.headers).toEqual([["content-type", "application/json"]]);
    expect(clientConfig.data).toBeNull();
    expect(clientConfig).not.toHaveProperty("connectTimeout");
  });
});

describe("shellFetch response", () => {
  it.each(["bodyUrl", "readBody"] as const)("streams the body chunk by chunk (%s)", async (via) => {
    const fake = setup();
    fake.http.route(URL_A, {
      via,
      status: 200,
      url: "http://provider.test:8080/final",
      headers: [["content-type", "application/json"]],
      chunks: ["[1,", "2,", "3]"],
    });
    const response = await shellFetch(URL_A);
    expect(response.status).toBe(200);
    expect(response.ok).toBe(true);
    expect(response.url).toBe("http://provider.test:8080/final");
    expect(response.headers.get("content-type")).toBe("application/json");
    const reader = response.body!.getReader();
    const chunks: string[] = [];
    for (let r = await reader.read(); !r.done; r = await reader.read()) {
      chunks.push(new TextDecoder().decode(r.value));
    }
    expect(chunks).toEqual(["[1,", "2,", "3]"]);
    expect(fake.callsTo("plugin:http|fetch_read_body").length).toBe(via === "readBody" ? 4 : 0);
    expect(fake.http.bodyFetches.length).toBe(via === "bodyUrl" ? 1 : 0);
    expect(fake.callsTo("plugin:http|fetch_cancel_body")).toEqual([]);
  });

  it.each(["bodyUrl", "readBody"] as const)(
    "gives an empty body when the first read ends (%s)",
    async (via) => {
      const fake = setup();
      fake.http.route("*", { via, chunks: [] });
      const response = await shellFetch(URL_A);
      expect(await response.text()).toBe("");
    },
  );

  it("reads json() and keeps the address and headers on clones", async () => {
    const fake = setup();
    fake.http.route(URL_A, {
      chunks: ['{"user_info":', "{}}"],
      url: "http://cdn.test/a",
      headers: { "x-a": "1" },
    });
    const response = await shellFetch(URL_A);
    const copy = response.clone();
    expect(copy.url).toBe("http://cdn.test/a");
    expect(copy.headers.get("x-a")).toBe("1");
    expect(await response.json()).toEqual({ user_info: {} });
    expect(await copy.text()).toBe('{"user_info":{}}');
  });

  it.each([204, 205, 304, 101, 103])("has no body for status %i", async (status) => {
    const fake = setup();
    fake.http.route("*", { status, chunks: ["ignored"], via: "readBody" });
    const response = await shellFetch(URL_A);
    expect(response.status).toBe(status);
    expect(response.ok).toBe(status === 204 || status === 205);
    expect(response.body).toBeNull();
    expect(response.clone().status).toBe(status);
    expect(fake.callsTo("plugin:http|fetch_read_body")).toEqual([]);
  });

  it("keeps error statuses as responses", async () => {
    const fake = setup();
    fake.http.route("*", { status: 503, statusText: "Service Unavailable", chunks: ["busy"] });
    const response = await shellFetch(URL_A);
    expect([response.ok, response.status, response.statusText]).toEqual([
      false,
      503,
      "Service Unavailable",
    ]);
    expect(await response.text()).toBe("busy");
  });

  it("rejects with the native error text when the request fails", async () => {
    const fake = setup();
    fake.http.route("*", { error: "error sending request: connection refused" });
    await expect(shellFetch(URL_A)).rejects.toThrow("error sending request: connection refused");
  });

  it.each(["bodyUrl", "readBody"] as const)(
    "errors the stream when a read fails and releases the body once (%s)",
    async (via) => {
      const fake = setup();
      fake.http.route("*", { via, chunks: ["a", "b"] });
      if (via === "readBody") {
        fake.handle("plugin:http|fetch_read_body", () => {
          throw "body read failed";
        });
      } else {
        fake.http.route("*", { via, chunks: ["a"] });
        const real = globalThis.fetch;
        globalThis.fetch = async (input, init) =>
          String(input).includes("__zib_body")
            ? new Response(null, { status: 410 })
            : real(input, init);
      }
      const response = await shellFetch(URL_A);
      await expect(response.text()).rejects.toBeTruthy();
      expect(fake.callsTo("plugin:http|fetch_cancel_body")).toEqual([{ rid: expect.any(Number) }]);
    },
  );

  it("releases the native body when the reader cancels", async () => {
    const fake = setup();
    fake.http.route("*", { via: "readBody", chunks: ["a", "b"] });
    const response = await shellFetch(URL_A);
    const reader = response.body!.getReader();
    await reader.read();
    await reader.cancel();
    await reader.cancel();
    expect(fake.callsTo("plugin:http|fetch_cancel_body").length).toBe(1);
  });
});

describe("handing a body over by its address", () => {
  it("gives the address once, before any read; the page's stream then ends empty", async () => {
    const fake = setup();
    fake.http.route("*", { via: "bodyUrl", chunks: ["[1]"] });
    const response = await shellFetch(URL_A);
    const address = bodyAddressOf(response);
    expect(address?.url).toMatch(/^http:/);
    expect(bodyAddressOf(response)).toBeUndefined();
    expect(await response.text()).toBe("");
    expect(fake.http.bodyFetches).toEqual([]);
    address!.cancel();
    expect(fake.callsTo("plugin:http|fetch_cancel_body").length).toBe(1);
  });

  it.each([
    ["a body read over the bridge", "readBody", false],
    ["a body the page began to read", "bodyUrl", true],
  ] as const)("has no address for %s", async (_, via, read) => {
    const fake = setup();
    fake.http.route("*", { via, chunks: ["[1,", "2]"] });
    const response = await shellFetch(URL_A);
    const reader = response.body!.getReader();
    if (read) await reader.read();
    expect(bodyAddressOf(response)).toBeUndefined();
    reader.releaseLock();
  });
});

describe("shellFetch cancellation", () => {
  it("fails at once for an aborted signal, sending nothing", async () => {
    const fake = setup();
    const controller = new AbortController();
    controller.abort();
    await expectCancelled(shellFetch(URL_A, { signal: controller.signal }));
    expect(fake.calls).toEqual([]);
  });

  it("cancels the native request while waiting for the answer", async () => {
    const fake = setup();
    fake.handle("plugin:http|fetch_send", () => new Promise(() => {}));
    const controller = new AbortController();
    const pending = shellFetch(URL_A, { signal: controller.signal });
    await new Promise((r) => setTimeout(r, 0));
    controller.abort();
    await expectCancelled(pending);
    const [{ rid }] = fake.callsTo("plugin:http|fetch_send");
    expect(fake.callsTo("plugin:http|fetch_cancel")).toEqual([{ rid }]);
  });

  it("cancels when the abort comes while the request is being created", async () => {
    const fake = setup();
    const controller = new AbortController();
    fake.handle("plugin:http|fetch", () => {
      controller.abort();
      return 7;
    });
    await expectCancelled(shellFetch(URL_A, { signal: controller.signal }));
    expect(fake.callsTo("plugin:http|fetch_cancel")).toEqual([{ rid: 7 }]);
    expect(fake.callsTo("plugin:http|fetch_send")).toEqual([]);
  });

  it.each(["bodyUrl", "readBody"] as const)(
    "errors the body and cancels it once when aborted mid-body (%s)",
    async (via) => {
      const fake = setup();
      fake.http.route("*", { via, chunks: ["one", "two", "three"] });
      const controller = new AbortController();
      const response = await shellFetch(URL_A, { signal: controller.signal });
      const reader = response.body!.getReader();
      expect(new TextDecoder().decode((await reader.read()).value)).toBe("one");
      controller.abort();
      await expectCancelled(reader.read());
      controller.abort();
      expect(fake.callsTo("plugin:http|fetch_cancel_body").length).toBe(1);
      expect(fake.callsTo("plugin:http|fetch_cancel")).toEqual([]);
    },
  );

  it("does nothing more when aborted after the body ended", async () => {
    const fake = setup();
    fake.http.route("*", { via: "readBody", chunks: ["x"] });
    const controller = new AbortController();
    const response = await shellFetch(URL_A, { signal: controller.signal });
    expect(await response.text()).toBe("x");
    controller.abort();
    expect(fake.callsTo("plugin:http|fetch_cancel_body")).toEqual([]);
  });
});

describe("shellFetch outside the program", () => {
  it("rejects", async () => {
    await expect(shellFetch(URL_A)).rejects.toThrow("Native bridge unavailable");
  });
});
