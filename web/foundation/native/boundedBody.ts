// A response body read whole, up to a size: a server that sends more gets its transfer
// cancelled rather than the page's memory.

/** The body's bytes; fails with `tooLarge` once more than `maxBytes` arrived. */
export async function readBoundedBody(
  response: Response,
  maxBytes: number,
  tooLarge: string,
  /** Called on each piece that arrives (an idle timer starts over). */
  onData: () => void = () => {},
  signal?: AbortSignal,
): Promise<Uint8Array> {
  if (!response.body) return new Uint8Array(0);
  const reader = response.body.getReader();
  const stop = () => {
    reader.cancel().catch(() => {});
  };
  signal?.addEventListener("abort", stop, { once: true });
  const chunks: Uint8Array[] = [];
  let size = 0;
  try {
    for (;;) {
      if (signal?.aborted) throw signal.reason;
      const { done, value } = await reader.read();
      // A cancel ends the read as if the body ended: only the signal tells them apart.
      if (signal?.aborted) throw signal.reason;
      if (done) break;
      size += value.byteLength;
      if (size > maxBytes) {
        await reader.cancel().catch(() => {});
        throw new Error(tooLarge);
      }
      chunks.push(value);
      onData();
    }
  } finally {
    signal?.removeEventListener("abort", stop);
  }
  if (chunks.length === 1) return chunks[0];
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.byteLength;
  }
  return bytes;
}
