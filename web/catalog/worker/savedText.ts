// The text of a saved copy, however it came: as a text, as UTF-8 bytes or a blob, or streamed from
// the program's one-time address (read where the job runs, so a worker's page never holds it).
import { UNREADABLE_COPY } from "./constants";
import type { SavedCopyJob } from "./types";

export const TEXT_TYPE = "text/plain; charset=utf-8";

export async function savedTextOf(job: SavedCopyJob, signal?: AbortSignal): Promise<string> {
  if (typeof job.raw === "string") return job.raw;
  if (job.raw instanceof Uint8Array) return new TextDecoder().decode(job.raw);
  if (job.raw instanceof Blob) return job.raw.text();
  if (typeof job.bodyUrl !== "string") throw new Error(UNREADABLE_COPY);
  const response = await fetch(job.bodyUrl, { cache: "no-store", signal });
  if (!response.ok) throw new Error(UNREADABLE_COPY);
  return response.text();
}
