// Reading response bodies: streamed downloads with progress, and decoding.
import type { TransferProgress } from "../types";
import { abortError, LIST_TOO_LARGE } from "./errors";

export type ProgressCallback = (progress: TransferProgress) => void;

const REPORT_EVERY_MS = 250;

/** Past this a body is refused: a hostile list must not take the page's process down. */
export const MAX_BODY_BYTES = 1024 ** 3;

/** The body's length as announced, when it is the length of what arrives. */
export function expectedTotal(response: Response): number | undefined {
  const encoding = response.headers.get("content-encoding");
  if (encoding !== null && encoding.trim().toLowerCase() !== "identity") return undefined;
  const length = Number(response.headers.get("content-length") ?? "");
  return Number.isFinite(length) && length > 0 ? length : undefined;
}

/** The progress of a download: the total only while it is known and not exceeded. */
export function downloadProgress(received: number, total: number | undefined): TransferProgress {
  return total !== undefined && received <= total
    ? { phase: "downloading", received, total }
    : { phase: "downloading", received };
}

/**
 * Reads the body as byte chunks, reporting at most every 250 ms; `onChunk` sees each chunk as
 * it comes.
 */
export async function readWithProgress(
  response: Response,
  onProgress: ProgressCallback | undefined,
  signal: AbortSignal,
  onChunk?: (chunk: Uint8Array) => void,
  maxBytes = MAX_BODY_BYTES,
): Promise<Uint8Array[]> {
  const report = onProgress ?? (() => {});
  const total = expectedTotal(response);
  if (total !== undefined && total > maxBytes) {
    response.body?.cancel().catch(() => {});
    throw new Error(LIST_TOO_LARGE);
  }
  if (!response.body) {
    const whole = new Uint8Array(await response.arrayBuffer());
    if (signal.aborted) throw abortError();
    onChunk?.(whole);
    report({ phase: "processing", received: whole.byteLength });
    return [whole];
  }
  report(downloadProgress(0, total));
  const reader = response.body.getReader();
  const onAbort = () => {
    reader.cancel().catch(() => {});
  };
  signal.addEventListener("abort", onAbort);
  try {
    const chunks: Uint8Array[] = [];
    let received = 0;
    let lastReport = -Infinity;
    for (;;) {
      if (signal.aborted) throw abortError();
      const { done, value } = await reader.read();
      if (done) break;
      received += value.byteLength;
      if (received > maxBytes) {
        reader.cancel().catch(() => {});
        throw new Error(LIST_TOO_LARGE);
      }
      chunks.push(value);
      onChunk?.(value);
      const now = Date.now();
      if (now - lastReport >= REPORT_EVERY_MS) {
        lastReport = now;
        report(downloadProgress(received, total));
      }
    }
    if (signal.aborted) throw abortError();
    report({ phase: "processing", received });
    return chunks;
  } finally {
    signal.removeEventListener("abort", onAbort);
    try {
      reader.releaseLock();
    } catch {
      // A pending read keeps the lock on some engines; the stream is cancelled anyway.
    }
  }
}

/** One text from UTF-8 chunks; a character split across chunks stays whole. */
export function decodeChunks(chunks: readonly Uint8Array[]): string {
  const decoder = new TextDecoder("utf-8");
  const parts: string[] = [];
  for (const chunk of chunks) parts.push(decoder.decode(chunk, { stream: true }));
  parts.push(decoder.decode());
  return parts.join("");
}
