import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { createStreamLoader, type StreamLoaderModule } from "./streamLoader";
import {
  closedPort,
  patternBytes,
  SEGMENT_BYTES,
  startMediaProvider,
  type MediaProvider,
} from "./testing/mediaProvider";

let provider: MediaProvider;
let mpegts: StreamLoaderModule;
let shell: FakeShell | undefined;

beforeAll(async () => {
  // mpegts.js reads the browser's globals as it loads.
  vi.stubGlobal("self", globalThis);
  vi.stubGlobal("navigator", { userAgent: "Mozilla/5.0 (X11; Linux x86_64)" });
  mpegts = (await import("mpegts.js")).default;
  vi.unstubAllGlobals();
  provider = await startMediaProvider();
});
afterAll(() => provider.close());
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
  vi.restoreAllMocks();
});

interface Chunk {
  bytes: Uint8Array;
  at: number;
  received: number;
}

function open(url: string, from = 0, startByte = 0) {
  const Loader = createStreamLoader(mpegts, startByte);
  const loader = new Loader({} as never, {} as never);
  const chunks: Chunk[] = [];
  const errors: { type: unknown; info: unknown }[] = [];
  let failed!: () => void;
  const ended = new Promise<void>((resolve) => (failed = resolve));
  let firstChunk!: () => void;
  const started = new Promise<void>((resolve) => (firstChunk = resolve));
  loader.onDataArrival = (chunk, at, received) => {
    chunks.push({ bytes: new Uint8Array(chunk), at, received: received ?? -1 });
    firstChunk();
  };
  loader.onError = (type, info) => {
    errors.push({ type, info });
    failed();
  };
  loader.open({ url } as never, { from, to: -1 });
  return { loader, chunks, errors, ended, started };
}

const joined = (chunks: Chunk[]) => {
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.bytes.length, 0));
  let at = 0;
  for (const c of chunks) {
    out.set(c.bytes, at);
    at += c.bytes.length;
  }
  return out;
};

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe("shell-ts-loader", () => {
  it("is the stashing loader mpegts.js expects", () => {
    const { loader } = open("data:,");
    expect(loader.type).toBe("shell-ts-loader");
    expect(loader.needStashBuffer).toBe(true);
  });

  it("hands over each chunk at its byte offset and reports the end as an early end of file", async () => {
    const { loader, chunks, errors, ended } = open(
      provider.stream("ts", "/fault/trickle=1,trickle-bytes=700"),
      500,
    );
    expect(loader.status).toBe(mpegts.LoaderStatus.kConnecting);
    await ended;
    expect(chunks.length).toBeGreaterThan(1);
    expect(joined(chunks)).toEqual(patternBytes(SEGMENT_BYTES));
    let received = 0;
    for (const chunk of chunks) {
      expect(chunk.at).toBe(500 + received);
      received += chunk.bytes.length;
      expect(chunk.received).toBe(received);
    }
    expect(errors).toEqual([
      { type: mpegts.LoaderErrors.EARLY_EOF, info: { code: -1, msg: "Media request failed" } },
    ]);
    expect(loader.status).toBe(mpegts.LoaderStatus.kError);
  });

  it("sends no Range header", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    const { ended } = open(provider.stream("ts"), 1234);
    await ended;
    expect(new Headers(fetchSpy.mock.calls[0][1]?.headers).has("range")).toBe(false);
  });

  it.each([
    ["a source that answers the range", false],
    ["a source that sends the whole file", true],
  ])("opened further in, hands over the rest from there from %s", async (_, whole) => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    if (whole)
      fetchSpy.mockResolvedValue(new Response(patternBytes(SEGMENT_BYTES).buffer as ArrayBuffer));
    const { chunks, ended } = open(provider.stream("ts"), 0, 1000);
    await ended;
    expect(new Headers(fetchSpy.mock.calls[0][1]?.headers).get("range")).toBe("bytes=1000-");
    expect(joined(chunks)).toEqual(patternBytes(SEGMENT_BYTES - 1000, 1000));
    expect(chunks[0].at).toBe(0);
  });

  it("ends silently when aborted between chunks", async () => {
    const { loader, chunks, errors, started } = open(
      provider.stream("ts", "/fault/trickle=50,trickle-bytes=100"),
    );
    await started;
    expect(loader.status).toBe(mpegts.LoaderStatus.kBuffering);
    loader.abort();
    expect(loader.status).toBe(mpegts.LoaderStatus.kComplete);
    const seen = chunks.length;
    await pause(300);
    expect(errors).toEqual([]);
    expect(chunks.length).toBe(seen);
  });

  it("ends silently when aborted before the answer, and when destroyed", async () => {
    const waiting = open(provider.stream("ts", "/fault/delay=150"));
    waiting.loader.abort();
    const stalled = open(provider.stream("ts", "/fault/stall=100"));
    await stalled.started;
    stalled.loader.destroy();
    expect(stalled.loader.onError).toBeNull();
    await pause(300);
    expect(waiting.errors).toEqual([]);
    expect(waiting.chunks).toEqual([]);
    expect(stalled.chunks).toHaveLength(1);
  });

  it("drops the older request when opened again", async () => {
    const Loader = createStreamLoader(mpegts);
    const loader = new Loader({} as never, {} as never);
    const offsets: number[] = [];
    const errors: unknown[] = [];
    loader.onDataArrival = (_chunk, at) => void offsets.push(at);
    loader.onError = (type) => void errors.push(type);
    loader.open({ url: provider.stream("ts", "/fault/delay=100") } as never, { from: 7, to: -1 });
    loader.open({ url: provider.stream("ts") } as never, { from: 0, to: -1 });
    await pause(400);
    expect(offsets[0]).toBe(0);
    expect(offsets).not.toContain(7);
    expect(errors).toEqual([mpegts.LoaderErrors.EARLY_EOF]);
  });

  it.each<[string, () => Promise<string>, "HTTP_STATUS_CODE_INVALID" | "EXCEPTION", number]>([
    [
      "a missing stream",
      async () => `${provider.url}/live/user/pass/999999.ts`,
      "HTTP_STATUS_CODE_INVALID",
      404,
    ],
    [
      "a provider error",
      async () => provider.stream("ts", "/fault/status=503"),
      "HTTP_STATUS_CODE_INVALID",
      503,
    ],
    [
      "a refused connection",
      async () => `http://127.0.0.1:${await closedPort()}/a.ts`,
      "EXCEPTION",
      -1,
    ],
    ["a reset mid-body", async () => provider.stream("ts", "/fault/reset=1000"), "EXCEPTION", -1],
    ["an address that is not http", async () => "file:///dev/zero", "EXCEPTION", -1],
    ["a javascript: address", async () => "javascript:alert(1)", "EXCEPTION", -1],
  ])("fails %s with %s", async (_, address, type, code) => {
    const { errors, ended, loader } = open(await address());
    await ended;
    expect(errors).toEqual([
      { type: mpegts.LoaderErrors[type], info: { code, msg: "Media request failed" } },
    ]);
    expect(loader.status).toBe(mpegts.LoaderStatus.kError);
  });

  it("inside the program streams through the HTTP service with the connect time-out and the signal", async () => {
    shell = installFakeShell();
    const address = "http://provider.test/live/u/p/1.ts";
    shell.http.route(address, { status: 200, chunks: ["abc", "defg"] });
    const { chunks, errors, ended } = open(address, 10);
    await ended;
    expect(chunks.map((c) => [new TextDecoder().decode(c.bytes), c.at, c.received])).toEqual([
      ["abc", 10, 3],
      ["defg", 13, 7],
    ]);
    expect(errors.map((e) => e.type)).toEqual([mpegts.LoaderErrors.EARLY_EOF]);
    const [{ clientConfig }] = shell.callsTo("plugin:http|fetch");
    expect(clientConfig).toMatchObject({ url: address, connectTimeout: 15_000 });
    expect(clientConfig.headers).toEqual([]);

    shell.handle("plugin:http|fetch_send", () => new Promise(() => {}));
    const waiting = open(address);
    await pause(20);
    waiting.loader.abort();
    await pause(20);
    expect(shell.callsTo("plugin:http|fetch_cancel")).toHaveLength(1);
    expect(waiting.errors).toEqual([]);
  });
});
