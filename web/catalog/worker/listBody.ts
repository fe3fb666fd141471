// A download's body read by the job itself from the program's one-time address, within the
// time a list may take, reporting how much has come.
import { readWithProgress } from "../xtream/body";
import { abortError, LIST_TOO_LARGE, REQUEST_FAILED } from "../xtream/errors";
import { LONG_LIMIT_MS } from "../xtream/request";
import type { JobOptions } from "./jobOptions";
import type { DownloadJob } from "./types";

/** `onChunk` sees each piece of the body as it comes. */
export async function listBodyChunks(
  job: DownloadJob & { bodyUrl: string },
  options: JobOptions,
  onChunk?: (chunk: Uint8Array) => void,
): Promise<Uint8Array[]> {
  const controller = new AbortController();
  const stop = () => controller.abort();
  const timer = setTimeout(stop, job.timeoutMs ?? LONG_LIMIT_MS);
  options.signal?.addEventListener("abort", stop);
  try {
    const response = await fetch(job.bodyUrl, { cache: "no-store", signal: controller.signal });
    if (!response.ok) throw new Error(REQUEST_FAILED);
    return await readWithProgress(
      response,
      (progress) => options.received?.(progress.received, progress.phase === "processing"),
      controller.signal,
      onChunk,
    );
  } catch (error) {
    if (options.signal?.aborted) throw abortError();
    if (error instanceof Error && error.message === LIST_TOO_LARGE) throw error;
    throw new Error(REQUEST_FAILED);
  } finally {
    clearTimeout(timer);
    options.signal?.removeEventListener("abort", stop);
  }
}
