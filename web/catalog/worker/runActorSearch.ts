// The person search in a "catalog" worker of its own, else on the interface thread.
import { abortError } from "../xtream/errors";
import { matchActor, type ActorJob } from "./actorSearch";
import { catalogWorker, turnWorkersOff } from "./createWorker";
import type { CatalogWorkerMessage } from "./types";

const ACTOR_FAILED = "actor";

const inline = (job: ActorJob) => Promise.resolve().then(() => matchActor(job));

/** The matching ids ("m<id>", "s<id>"). */
export function runActorSearch(job: ActorJob, signal?: AbortSignal): Promise<string[]> {
  if (signal?.aborted) return Promise.reject(abortError());
  const worker = catalogWorker();
  return worker ? exchange(worker, job, signal) : inline(job);
}

function exchange(worker: Worker, job: ActorJob, signal: AbortSignal | undefined) {
  return new Promise<string[]>((resolve, reject) => {
    let ready = false;
    const stop = () => {
      worker.removeEventListener("message", onMessage);
      worker.removeEventListener("error", onError);
      worker.removeEventListener("messageerror", onError);
      signal?.removeEventListener("abort", abandon);
    };
    const abandon = () => {
      stop();
      worker.terminate();
      reject(abortError());
    };
    function onMessage(event: MessageEvent<CatalogWorkerMessage>) {
      const message = event.data;
      if ("ready" in message) {
        ready = true;
        worker.postMessage(job);
        return;
      }
      if (!("ok" in message)) return;
      stop();
      if (message.ok && "actor" in message) resolve(message.actor);
      else reject(new Error((!message.ok && message.error) || ACTOR_FAILED));
    }
    function onError(event: Event) {
      event.preventDefault();
      stop();
      worker.terminate();
      if (ready) {
        reject(new Error(ACTOR_FAILED));
        return;
      }
      turnWorkersOff();
      inline(job).then(resolve, reject);
    }
    worker.addEventListener("message", onMessage);
    worker.addEventListener("error", onError);
    worker.addEventListener("messageerror", onError);
    signal?.addEventListener("abort", abandon);
  });
}
