// The bytes of a saved copy, however it came: as a text, as UTF-8 bytes or a blob, or streamed
// from the program's one-time address (read where the job runs, so a worker's page never holds
// it), in the pieces they arrive in.
import { UNREADABLE_COPY } from "./constants";
import type { SavedCopyJob } from "./types";

export const TEXT_TYPE = "text/plain; charset=utf-8";

async function* read(stream: ReadableStream<Uint8Array>): AsyncGenerator<Uint8Array> {
  const reader = stream.getReader();
  let ended = false;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        ended = true;
        return;
      }
      yield value;
    }
  } finally {
    // A copy found unreadable part-way is not read to its end.
    if (!ended) reader.cancel().catch(() => {});
    else reader.releaseLock();
  }
}

/** What the job holds is taken at once: the job may let it go before the first piece is read. */
export function savedChunksOf(job: SavedCopyJob, signal?: AbortSignal): AsyncGenerator<Uint8Array> {
  return textChunks(job.raw, job.bodyUrl, signal);
}

/** The bytes of a text given, or served at a one-time address. */
export async function* textChunks(
  raw: SavedCopyJob["raw"],
  bodyUrl: string | undefined,
  signal?: AbortSignal,
): AsyncGenerator<Uint8Array> {
  if (typeof raw === "string") yield new TextEncoder().encode(raw);
  else if (raw instanceof Uint8Array) yield raw;
  else if (raw instanceof Blob) yield* read(raw.stream());
  else {
    if (typeof bodyUrl !== "string") throw new Error(UNREADABLE_COPY);
    const response = await fetch(bodyUrl, { cache: "no-store", signal });
    if (!response.ok) throw new Error(UNREADABLE_COPY);
    if (response.body) yield* read(response.body);
    else yield new Uint8Array(await response.arrayBuffer());
  }
}
