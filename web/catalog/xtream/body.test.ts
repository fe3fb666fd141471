import { describe, expect, it } from "vitest";
import type { TransferProgress } from "../types";
import { decodeChunks, MAX_BODY_BYTES, readWithProgress } from "./body";
import { LIST_TOO_LARGE } from "./errors";

function streamOf(chunks: Uint8Array[]): ReadableStream<Uint8Array> {
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      controller.close();
    },
  });
}

describe("decodeChunks", () => {
  it("keeps characters split across chunks and replaces invalid bytes", () => {
    const bytes = new TextEncoder().encode("Télé 東京 🎬");
    const chunks = Array.from(bytes, (b) => Uint8Array.of(b));
    expect(decodeChunks(chunks)).toBe("Télé 東京 🎬");
    expect(decodeChunks([Uint8Array.of(0x41, 0xff), Uint8Array.of(0xe6)])).toBe("A\uFFFD\uFFFD");
    expect(decodeChunks([])).toBe("");
  });

  it("drops a byte-order mark", () => {
    expect(decodeChunks([Uint8Array.of(0xef, 0xbb), Uint8Array.of(0xbf, 0x5b, 0x5d)])).toBe("[]");
  });
});

describe("readWithProgress", () => {
  const signal = new AbortController().signal;

  it("refuses a body past its cap, announced or as it comes, and stops reading it", async () => {
    expect(MAX_BODY_BYTES).toBe(1024 ** 3);
    let pulled = 0;
    let cancelled = false;
    const endless = () =>
      new ReadableStream<Uint8Array>({
        pull(controller) {
          pulled++;
          controller.enqueue(new Uint8Array(4));
        },
        cancel() {
          cancelled = true;
        },
      });
    await expect(
      readWithProgress(new Response(endless()), undefined, signal, undefined, 10),
    ).rejects.toThrow(LIST_TOO_LARGE);
    expect(cancelled).toBe(true);
    expect(pulled).toBeLessThan(10);
    const announced = new Response(streamOf([Uint8Array.of(1)]), {
      headers: { "content-length": "11" },
    });
    await expect(readWithProgress(announced, undefined, signal, undefined, 10)).rejects.toThrow(
      LIST_TOO_LARGE,
    );
    const within = new Response(streamOf([new Uint8Array(6), new Uint8Array(4)]));
    expect(await readWithProgress(within, undefined, signal, undefined, 10)).toHaveLength(2);
  });

  it.each([
    ["a plain length", { "content-length": "6" }, 6],
    ["identity encoding", { "content-length": "6", "content-encoding": "identity" }, 6],
    ["a compressed body", { "content-length": "6", "content-encoding": "gzip" }, undefined],
    ["a zero length", { "content-length": "0" }, undefined],
    ["a bad length", { "content-length": "six" }, undefined],
  ])("knows the total with %s", async (_name, headers, total) => {
    const progress: TransferProgress[] = [];
    const response = new Response(streamOf([Uint8Array.of(1, 2, 3), Uint8Array.of(4, 5, 6)]), {
      headers,
    });
    const chunks = await readWithProgress(response, (p) => progress.push(p), signal);
    expect(chunks.map((c) => c.byteLength)).toEqual([3, 3]);
    expect(progress[0]).toEqual(
      total === undefined
        ? { phase: "downloading", received: 0 }
        : { phase: "downloading", received: 0, total },
    );
    expect(progress.at(-1)).toEqual({ phase: "processing", received: 6 });
  });

  it("leaves the total out once it is exceeded", async () => {
    const progress: TransferProgress[] = [];
    const response = new Response(streamOf([Uint8Array.of(1, 2, 3, 4)]), {
      headers: { "content-length": "2" },
    });
    await readWithProgress(response, (p) => progress.push(p), signal);
    expect(progress[1]).toEqual({ phase: "downloading", received: 4 });
  });

  it("reads a bodiless answer whole", async () => {
    const progress: TransferProgress[] = [];
    const chunks = await readWithProgress(
      new Response(null, { status: 204 }),
      (p) => progress.push(p),
      signal,
    );
    expect(chunks).toHaveLength(1);
    expect(progress).toEqual([{ phase: "processing", received: 0 }]);
  });

  it("cancels the body when the signal aborts", async () => {
    const controller = new AbortController();
    let cancelled = false;
    const body = new ReadableStream<Uint8Array>({
      pull: () => new Promise(() => {}),
      cancel: () => {
        cancelled = true;
      },
    });
    const reading = readWithProgress(new Response(body), undefined, controller.signal);
    controller.abort();
    await expect(reading).rejects.toMatchObject({ name: "AbortError", message: "Aborted" });
    expect(cancelled).toBe(true);
  });
});
