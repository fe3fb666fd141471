// One job's exchange with its worker, for every kind of job: the job goes once the worker is
// ready, its answers come in, and the exchange ends once, whatever ends it: the listeners
// removed, the worker ended (by itself after an answer, else terminated here), the promise
// settled.
import { abortError } from "../xtream/errors";
import { turnWorkersOff } from "./createWorker";
import type { CatalogWorkerMessage, WorkerJob } from "./types";

/** How a job's answers end its exchange: a value or an error; nothing while more are to come. */
export type Ending<T> = { value: T } | { error: Error } | undefined;

interface ExchangeSpec<T, J extends WorkerJob> {
  job: J;
  signal?: AbortSignal;
  /** The worker already said it is ready. */
  ready?: boolean;
  /** Takes each answer after ready; what it throws ends the job and its worker. */
  answer(message: CatalogWorkerMessage): Ending<T>;
  /** The same job on this thread, after a worker that failed before it was ready. */
  inline(job: J): Promise<T>;
  /** The error of a worker that fails once ready. */
  failure: string;
}

/** Exchanges running, so that leaving the page ends their workers. */
const running = new Set<() => void>();

if (typeof addEventListener === "function" && typeof window !== "undefined") {
  addEventListener("pagehide", (event) => {
    if ((event as PageTransitionEvent).persisted) return;
    for (const stop of [...running]) stop();
  });
}

/** Ends the worker when the page goes. */
export function endWithPage(stop: () => void): () => void {
  running.add(stop);
  return () => running.delete(stop);
}

function distinctBuffers(job: WorkerJob): ArrayBuffer[] {
  if (job.from !== "download") return [];
  const buffers = new Set<ArrayBuffer>();
  for (const chunk of job.chunks)
    if (chunk.buffer instanceof ArrayBuffer) buffers.add(chunk.buffer);
  return [...buffers];
}

function post(worker: Worker, job: WorkerJob): void {
  const transfer = distinctBuffers(job);
  if (transfer.length > 0) {
    try {
      worker.postMessage(job, transfer);
      return;
    } catch {
      // Some buffer cannot move: send copies instead.
    }
  }
  worker.postMessage(job);
}

export function exchange<T, J extends WorkerJob>(
  worker: Worker,
  spec: ExchangeSpec<T, J>,
): Promise<T> {
  // Nothing below holds `spec`: the job, which may be large, is held only until it is posted
  // (or run here after a worker that failed to load).
  const { signal, answer, inline, failure } = spec;
  let pending: J | undefined = spec.job;
  const alreadyReady = spec.ready === true;
  let ready = false;
  return new Promise<T>((resolve, reject) => {
    let forget = () => {};

    /** The one way out: `ending` settles, "inline" runs the job here instead. */
    const end = (ending: Exclude<Ending<T>, undefined> | "inline", terminate: boolean) => {
      worker.removeEventListener("message", onMessage);
      worker.removeEventListener("error", onError);
      worker.removeEventListener("messageerror", onBrokenMessage);
      signal?.removeEventListener("abort", abandon);
      forget();
      if (terminate) worker.terminate();
      const job = pending;
      pending = undefined;
      if (ending !== "inline") {
        if ("error" in ending) reject(ending.error);
        else resolve(ending.value);
      } else if (job) inline(job).then(resolve, reject);
      else reject(new Error(failure));
    };
    const fail = () => end({ error: new Error(failure) }, true);
    function abandon() {
      end({ error: abortError() }, true);
    }

    function onMessage(event: MessageEvent<CatalogWorkerMessage>) {
      const message = event.data;
      if (message.type === "ready") {
        ready = true;
        try {
          if (pending) post(worker, pending);
          pending = undefined;
        } catch {
          fail();
        }
        return;
      }
      let ending: Ending<T>;
      try {
        ending = answer(message);
      } catch (error) {
        // The page's own side failed: the worker goes with the job.
        end({ error: error instanceof Error ? error : new Error(failure) }, true);
        return;
      }
      // After its last answer the worker ends itself, or hands its texts to save over.
      if (ending) end(ending, false);
    }

    function onError(event: Event) {
      event.preventDefault();
      if (ready) return fail();
      turnWorkersOff();
      end("inline", true);
    }

    function onBrokenMessage() {
      fail();
    }

    worker.addEventListener("message", onMessage);
    worker.addEventListener("error", onError);
    worker.addEventListener("messageerror", onBrokenMessage);
    signal?.addEventListener("abort", abandon);
    forget = endWithPage(abandon);
    if (alreadyReady) onMessage(new MessageEvent("message", { data: { type: "ready" } }));
  });
}
