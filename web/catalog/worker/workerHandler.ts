// The worker's side of the exchange: one job in, its messages out, in the agreed order.
import { matchActor } from "./actorSearch";
import { performCatalogJob } from "./catalogJob";
import type { CatalogWorkerMessage, WorkerJob } from "./types";

export type PostMessage = (message: CatalogWorkerMessage) => void;

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "";
}

/**
 * Runs the job and posts its parts and its raw text as soon as they are final (the page
 * parses them while the versions are grouped here), then its end; a failure becomes the end.
 */
export async function answerCatalogJob(job: WorkerJob, post: PostMessage): Promise<void> {
  try {
    if (job.from === "actor") {
      post({ ok: true, actor: matchActor(job) });
      return;
    }
    const done = await performCatalogJob(job, {
      consume: true,
      deliver(slices, raw) {
        for (const part of slices) post({ part });
        if (raw !== undefined) post({ raw });
      },
    });
    post({ ok: true, done });
  } catch (error) {
    post({ ok: false, error: messageOf(error) });
  }
}
