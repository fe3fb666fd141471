// The worker's side of the exchange: one job in, its messages out, in the agreed order.
import { performCatalogJob } from "./catalogJob";
import type { CatalogJob, CatalogWorkerMessage } from "./types";

export type PostMessage = (message: CatalogWorkerMessage) => void;

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "";
}

/** Runs the job and posts its parts, its raw text and its end; a failure becomes the end. */
export async function answerCatalogJob(job: CatalogJob, post: PostMessage): Promise<void> {
  try {
    const result = await performCatalogJob(job);
    if (!result.changed) {
      post({ ok: true, done: result });
      return;
    }
    const { parcel, raw, ...rest } = result;
    for (const part of parcel.slices) post({ part });
    if (raw !== undefined) post({ raw });
    post({ ok: true, done: { ...rest, parcel: { ...parcel, slices: [] } } });
  } catch (error) {
    post({ ok: false, error: messageOf(error) });
  }
}
