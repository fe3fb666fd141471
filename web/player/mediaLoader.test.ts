import type { LoaderCallbacks, LoaderConfiguration, LoaderContext } from "hls.js";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { loadTimeout, MediaLoader, rangeHeader } from "./mediaLoader";
import {
  closedPort,
  patternBytes,
  PLAYLIST,
  SEGMENT_BYTES,
  startMediaProvider,
  type MediaProvider,
} from "./testing/mediaProvider";

let provider: MediaProvider;
let shell: FakeShell | undefined;

beforeAll(async () => {
  provider = await startMediaProvider();
});
afterAll(() => provider.close());
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
  provider.setFaults(null);
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const CONFIG = {
  loadPolicy: {
    maxTimeToFirstByteMs: 10_000,
    maxLoadTimeMs: 10_000,
    timeoutRetry: null,
    errorRetry: null,
  },
  timeout: 10_000,
  maxRetry: 0,
  retryDelay: 0,
  maxRetryDelay: 0,
} satisfies LoaderConfiguration;

type Event = { name: string; args: unknown[] };

/** Records every callback; `settled` resolves on the first one. */
function recorder() {
  const events: Event[] = [];
  let settle!: (event: Event) => void;
  const settled = new Promise<Event>((resolve) => (settle = resolve));
  const on =
    (name: string) =>
    (...args: unknown[]) => {
      const event = { name, args };
      events.push(event);
      settle(event);
    };
  const callbacks: LoaderCallbacks<LoaderContext> = {
    onSuccess: on("success"),
    onError: on("error"),
    onTimeout: on("timeout"),
    onAbort: on("abort"),
  };
  return { events, settled, callbacks, names: () => events.map((e) => e.name) };
}

function context(url: string, extra: Partial<LoaderContext> = {}): LoaderContext {
  return {
    url,
    responseType: "arraybuffer",
    type: "media-fragment" as LoaderContext["type"],
    ...extra,
  };
}

const settleTime = () => new Promise((resolve) => setTimeout(resolve, 50));

describe("MediaLoader in a plain browser", () => {
  it("reads a byte range of a segment (rangeEnd without rangeStart)", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const loader = new MediaLoader();
    const r = recorder();
    loader.load(context(provider.stream("ts"), { rangeEnd: 1000 }), CONFIG, r.callbacks);
    const { name, args } = await r.settled;
    expect(name).toBe("success");
    const [response, stats] = args as [
      { data: ArrayBuffer; code: number; url: string },
      typeof loader.stats,
    ];
    expect(new Uint8Array(response.data)).toEqual(patternBytes(1000));
    expect(response.code).toBe(206);
    expect(response.url).toBe(provider.stream("ts"));
    expect(new Headers(fetchSpy.mock.calls[0][1]?.headers).get("range")).toBe("bytes=0-999");
    expect(loader.getResponseHeader("content-range")).toBe(`bytes 0-999/${SEGMENT_BYTES}`);
    expect(loader.getCacheAge()).toBe(12);
    expect(stats).toMatchObject({ loaded: 1000, total: 1000, chunkCount: 1, aborted: false });
    expect(stats.loading.start).toBeGreaterThan(0);
    expect(stats.loading.first).toBeGreaterThanOrEqual(stats.loading.start);
    expect(stats.loading.end).toBeGreaterThanOrEqual(stats.loading.first);
  });

  it("reads a playlist as text and a whole segment as bytes", async () => {
    const loader = new MediaLoader();
    const text = recorder();
    loader.load(context(provider.stream("m3u8"), { responseType: "text" }), CONFIG, text.callbacks);
    const [playlist] = (await text.settled).args as [{ data: string; code: number }];
    expect(playlist).toMatchObject({ data: PLAYLIST, code: 200 });
    expect(loader.getCacheAge()).toBeNull();

    const bytes = recorder();
    loader.load(context(provider.stream("ts")), CONFIG, bytes.callbacks);
    const [segment] = (await bytes.settled).args as [{ data: ArrayBuffer }];
    expect(segment.data.byteLength).toBe(SEGMENT_BYTES);
    expect(text.names()).toEqual(["success"]);
  });

  it.each([
    ["a provider error", async () => provider.stream("m3u8", "/fault/status=503"), 503],
    ["a missing stream", async () => `${provider.url}/live/user/pass/999999.m3u8`, 404],
    ["a refused connection", async () => `http://127.0.0.1:${await closedPort()}/a.m3u8`, 0],
    ["a connection reset", async () => provider.stream("m3u8", "/fault/reset"), 0],
    ["a body cut short", async () => provider.stream("ts", "/fault/truncate"), 0],
  ])("reports %s to onError", async (_, address, code) => {
    const loader = new MediaLoader();
    const r = recorder();
    const ctx = context(await address());
    loader.load(ctx, CONFIG, r.callbacks);
    const { name, args } = await r.settled;
    expect(name).toBe("error");
    expect(args[0]).toEqual({ code, text: "Media request failed" });
    expect(args[1]).toBe(ctx);
    await settleTime();
    expect(r.names()).toEqual(["error"]);
  });

  it.each([
    "file:///etc/passwd",
    "data:text/plain,x",
    "blob:http://a.test/1",
    "javascript:alert(1)",
    "/relative.ts",
    "ftp://a.test/x.ts",
  ])("fails %s without touching the network", async (url) => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const loader = new MediaLoader();
    const r = recorder();
    loader.load(context(url), CONFIG, r.callbacks);
    expect((await r.settled).args[0]).toEqual({ code: 0, text: "Media request failed" });
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it.each([
    [{ rangeStart: 10, rangeEnd: 20 }, "bytes=10-19"],
    [{ rangeEnd: 1 }, "bytes=0-0"],
    [{ rangeStart: 5 }, null],
    [{}, null],
    // hls.js asks for a whole segment with rangeStart and rangeEnd both 0.
    [{ rangeEnd: 0 }, null],
    [{ rangeStart: 0, rangeEnd: 0 }, null],
    [{ rangeStart: 10, rangeEnd: 10 }, RangeError],
    [{ rangeStart: -1, rangeEnd: 10 }, RangeError],
    [{ rangeStart: 1.5, rangeEnd: 10 }, RangeError],
    [{ rangeEnd: NaN }, RangeError],
    [{ rangeEnd: "10" as unknown as number }, RangeError],
  ])("range %j gives %s", (range, expected) => {
    if (expected === RangeError) expect(() => rangeHeader(range)).toThrow(RangeError);
    else expect(rangeHeader(range)).toBe(expected);
  });

  it("fails a range that is not whole numbers without touching the network", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const r = recorder();
    new MediaLoader().load(context(provider.stream("ts"), { rangeEnd: 99.5 }), CONFIG, r.callbacks);
    expect((await r.settled).args[0]).toEqual({ code: 0, text: "Media request failed" });
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it("reports an abort once, and nothing of the request after", async () => {
    const loader = new MediaLoader();
    const r = recorder();
    const ctx = context(provider.stream("ts", "/fault/delay=200"));
    loader.load(ctx, CONFIG, r.callbacks);
    loader.abort();
    loader.abort();
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(r.names()).toEqual(["abort"]);
    expect(r.events[0].args[0]).toMatchObject({ aborted: true });
    expect(r.events[0].args[1]).toBe(ctx);
  });

  it("tells a superseded request only of its abort, and answers the new one", async () => {
    const loader = new MediaLoader();
    const first = recorder();
    const second = recorder();
    loader.load(context(provider.stream("ts", "/fault/delay=200")), CONFIG, first.callbacks);
    loader.load(
      context(provider.stream("m3u8"), { responseType: "text" }),
      CONFIG,
      second.callbacks,
    );
    expect((await second.settled).name).toBe("success");
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(first.names()).toEqual(["abort"]);
    expect(second.names()).toEqual(["success"]);
  });

  it("stays silent when destroyed, and forgets the response", async () => {
    const loader = new MediaLoader();
    const done = recorder();
    loader.load(context(provider.stream("ts")), CONFIG, done.callbacks);
    await done.settled;
    loader.abort();
    expect(done.names()).toEqual(["success"]);

    const r = recorder();
    loader.load(context(provider.stream("ts", "/fault/delay=200")), CONFIG, r.callbacks);
    loader.destroy();
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(r.names()).toEqual([]);
    expect(loader.context).toBeNull();
    expect(loader.getResponseHeader("content-type")).toBeNull();
  });
});

describe("MediaLoader time-out", () => {
  it.each([
    [
      "100 ms is raised to 1 s",
      { loadPolicy: { ...CONFIG.loadPolicy, maxLoadTimeMs: 100 } },
      1_000,
    ],
    [
      "60 s is cut to 45 s",
      { loadPolicy: { ...CONFIG.loadPolicy, maxLoadTimeMs: 60_000 } },
      45_000,
    ],
    ["none gives 20 s", {}, 20_000],
    ["the old setting without a policy", { timeout: 5_000 }, 5_000],
    [
      "the policy before the old setting",
      { loadPolicy: { ...CONFIG.loadPolicy, maxLoadTimeMs: 3_000 }, timeout: 5_000 },
      3_000,
    ],
  ])("%s", async (_, config, ms) => {
    expect(loadTimeout(config)).toBe(ms);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    let signal: AbortSignal | undefined;
    vi.stubGlobal("fetch", (_url: string, init: RequestInit) => {
      signal = init.signal ?? undefined;
      return new Promise(() => {});
    });
    const loader = new MediaLoader();
    const r = recorder();
    const ctx = context("http://127.0.0.1:9/never.ts");
    loader.load(ctx, config as LoaderConfiguration, r.callbacks);
    await vi.advanceTimersByTimeAsync(ms - 1);
    expect(r.names()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(r.names()).toEqual(["timeout"]);
    expect(r.events[0].args[0]).toMatchObject({ aborted: true });
    expect(r.events[0].args[1]).toBe(ctx);
    expect(signal?.aborted).toBe(true);
    loader.abort();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.names()).toEqual(["timeout"]);
  });

  it("does not fire after the answer", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    vi.stubGlobal("fetch", async () => new Response("#EXTM3U\n"));
    const r = recorder();
    new MediaLoader().load(context("http://127.0.0.1:9/a.m3u8"), CONFIG, r.callbacks);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(r.names()).toEqual(["success"]);
  });
});

describe("MediaLoader inside the program", () => {
  it("sends through the program's HTTP service with the connect time-out and the signal", async () => {
    shell = installFakeShell();
    const address = "http://provider.test/live/u/p/1.ts";
    shell.http.route(address, { status: 206, chunks: ["abc", "def"], headers: [["age", "3"]] });
    const r = recorder();
    const loader = new MediaLoader();
    loader.load(
      context(address, {
        rangeStart: 2,
        rangeEnd: 8,
        responseType: "text",
        headers: { "X-Key": "1" },
      }),
      CONFIG,
      r.callbacks,
    );
    const [response] = (await r.settled).args as [{ data: string; code: number }];
    expect(response).toMatchObject({ data: "abcdef", code: 206 });
    const [{ clientConfig }] = shell.callsTo("plugin:http|fetch");
    expect(clientConfig).toMatchObject({ url: address, method: "GET", connectTimeout: 15_000 });
    expect(clientConfig.headers).toEqual(
      expect.arrayContaining([
        ["range", "bytes=2-7"],
        ["x-key", "1"],
      ]),
    );
    expect(loader.getCacheAge()).toBe(3);

    shell.handle("plugin:http|fetch_send", () => new Promise(() => {}));
    loader.load(context(address), CONFIG, recorder().callbacks);
    await settleTime();
    loader.abort();
    await settleTime();
    expect(shell.callsTo("plugin:http|fetch_cancel")).toHaveLength(1);
  });

  it.each(["bodyUrl", "readBody"] as const)("reads a whole segment served %s", async (via) => {
    shell = installFakeShell();
    const address = "http://provider.test/seg.ts";
    shell.http.route(address, { via, chunks: [patternBytes(300), patternBytes(200, 300)] });
    const r = recorder();
    new MediaLoader().load(context(address), CONFIG, r.callbacks);
    const [response] = (await r.settled).args as [{ data: ArrayBuffer }];
    expect(new Uint8Array(response.data)).toEqual(patternBytes(500));
    expect(shell.http.bodyFetches).toHaveLength(via === "bodyUrl" ? 1 : 0);
  });

  it("stops the program's transfer when aborted while the body arrives", async () => {
    shell = installFakeShell();
    const address = "http://provider.test/seg.ts";
    shell.http.route(address, { chunks: ["abc"] });
    const realFetch = globalThis.fetch;
    globalThis.fetch = (input, init) =>
      String(input).includes("__zib_body")
        ? new Promise((_, reject) =>
            init?.signal?.addEventListener("abort", () =>
              reject(new DOMException("aborted", "AbortError")),
            ),
          )
        : realFetch(input, init);
    const r = recorder();
    const loader = new MediaLoader();
    loader.load(context(address), CONFIG, r.callbacks);
    await settleTime();
    loader.abort();
    await settleTime();
    expect(r.names()).toEqual(["abort"]);
    expect(shell.callsTo("plugin:http|fetch_cancel_body")).toHaveLength(1);
  });
});
