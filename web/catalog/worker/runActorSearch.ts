// The person search in a "catalog" worker of its own, else on the interface thread.
import { abortError } from "../xtream/errors";
import { matchActor, type ActorJob } from "./actorSearch";
import { catalogWorker } from "./createWorker";
import { exchange, type Ending } from "./exchange";
import type { CatalogWorkerMessage } from "./types";

const ACTOR_FAILED = "actor";

const inline = (job: ActorJob) => Promise.resolve().then(() => matchActor(job));

/** The matching ids ("m<id>", "s<id>"). */
export function runActorSearch(job: ActorJob, signal?: AbortSignal): Promise<string[]> {
  if (signal?.aborted) return Promise.reject(abortError());
  const worker = catalogWorker();
  return worker ? actorExchange(worker, job, signal) : inline(job);
}

function actorExchange(worker: Worker, job: ActorJob, signal: AbortSignal | undefined) {
  const answer = (message: CatalogWorkerMessage): Ending<string[]> => {
    switch (message.type) {
      case "actor":
        return { value: message.actor };
      case "failed":
        return { error: new Error(message.error || ACTOR_FAILED) };
      case "done":
        return { error: new Error(ACTOR_FAILED) };
      default:
        return undefined;
    }
  };
  return exchange(worker, {
    job,
    signal,
    answer,
    inline,
    failure: ACTOR_FAILED,
  });
}
