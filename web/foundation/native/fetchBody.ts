// Response bodies of the native fetch as a byte stream: read from the program's
// one-time loopback address when it gives one, else chunk by chunk over the bridge.
import { invokeCommand } from "./invoke";
import { cancelledError } from "./fetchErrors";

interface ChunkSource {
  /** The next non-empty chunk, or null at the end. */
  next(): Promise<Uint8Array | null>;
  stop(): void;
}

function toBytes(value: unknown): Uint8Array {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value))
    return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (Array.isArray(value)) return Uint8Array.from(value as number[]);
  throw new Error("Invalid body chunk");
}

const END_FLAG = 1;

function bridgeSource(rid: number): ChunkSource {
  let ended = false;
  return {
    async next() {
      while (!ended) {
        const bytes = toBytes(await invokeCommand("plugin:http|fetch_read_body", { rid }));
        if (bytes.length === 0) throw new Error("Invalid body chunk");
        const data = bytes.subarray(0, bytes.length - 1);
        ended = bytes[bytes.length - 1] === END_FLAG;
        if (data.length) return data;
      }
      return null;
    },
    stop() {
      ended = true;
    },
  };
}

function loopbackSource(bodyUrl: string): ChunkSource {
  const transfer = new AbortController();
  let reader: ReadableStreamDefaultReader<Uint8Array> | null = null;
  let empty = false;
  return {
    async next() {
      if (!reader && !empty) {
        const response = await fetch(bodyUrl, { signal: transfer.signal, cache: "no-store" });
        if (!response.ok) throw new Error(`Body transfer failed (HTTP ${response.status})`);
        if (response.body) reader = response.body.getReader();
        else empty = true;
      }
      if (!reader) return null;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) return null;
        if (value.byteLength) return value;
      }
    },
    stop() {
      transfer.abort();
      reader?.cancel().catch(() => {});
    },
  };
}

/** Where a body can be read by someone else, and how to stop it on the program's side. */
interface BodyAddress {
  url: string;
  cancel(): void;
}

const addresses = new WeakMap<ReadableStream<Uint8Array>, () => BodyAddress | undefined>();

/**
 * The one-time address of a response body that has not been read yet, for a worker to read
 * it instead of the page. Once taken, the body can no longer be read here.
 */
export function bodyAddressOf(response: Response): BodyAddress | undefined {
  return response.body ? addresses.get(response.body)?.() : undefined;
}

export function nativeBodyStream(
  rid: number,
  bodyUrl: string | undefined,
  signal: AbortSignal | null | undefined,
): ReadableStream<Uint8Array> {
  const source = bodyUrl ? loopbackSource(bodyUrl) : bridgeSource(rid);
  let finished = false;
  let cancelSent = false;
  let controller: ReadableStreamDefaultController<Uint8Array>;

  const cancelNative = () => {
    if (cancelSent) return;
    cancelSent = true;
    invokeCommand("plugin:http|fetch_cancel_body", { rid }).catch(() => {});
  };
  const finish = () => {
    finished = true;
    signal?.removeEventListener("abort", onAbort);
  };
  const fail = (error: unknown) => {
    finish();
    controller.error(error);
    source.stop();
    cancelNative();
  };
  function onAbort() {
    if (!finished) fail(cancelledError());
  }

  let pulled = false;
  const stream = new ReadableStream<Uint8Array>(
    {
      start(c) {
        controller = c;
        if (signal?.aborted) return onAbort();
        signal?.addEventListener("abort", onAbort, { once: true });
      },
      async pull(c) {
        pulled = true;
        try {
          const chunk = await source.next();
          if (finished) return;
          if (chunk) return c.enqueue(chunk);
          finish();
          c.close();
        } catch (error) {
          if (!finished) fail(error);
        }
      },
      cancel() {
        if (finished) return;
        finish();
        source.stop();
        cancelNative();
      },
    },
    { highWaterMark: 0 },
  );
  if (bodyUrl)
    addresses.set(stream, () => {
      if (pulled || finished) return undefined;
      // Handed over: this stream ends empty, and an abort stops the program's transfer.
      finish();
      controller.close();
      return { url: bodyUrl, cancel: cancelNative };
    });
  return stream;
}
