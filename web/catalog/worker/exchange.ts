// One job's exchange with its worker, for every kind of job: the job goes once the worker is
// ready, its answers come in, and the exchange ends once, whatever ends it: the listeners
// removed, the worker ended (by itself after an answer, else terminated here), the promise
// settled.
import { abortError } from "../xtream/errors";
import { turnWorkersOff } from "./createWorker";
import type { CatalogWorkerMessage, WorkerJob } from "./types";

/** How a job's answers end its exchange: a value or an error; nothing while more are to come. */
export type Ending<T> = { value: T } | { error: Error } | undefined;

interface ExchangeSpec<T> {
  job: WorkerJob;
  signal?: AbortSignal;
  /** The worker already said it is ready. */
  ready?: boolean;
  /** Takes each answer after ready; what it throws ends the job and its worker. */
  answer(message: CatalogWorkerMessage): Ending<T>;
  /** The same job on this thread, after a worker that failed before it was ready. */
  inline(): Promise<T>;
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

export function exchange<T>(worker: Worker, spec: ExchangeSpec<T>): Promise<T> {
  const { signal } = spec;
  // Held only until it is posted (or run here after a worker that failed to load).
  let pending: WorkerJob | undefined = spec.job;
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
      if (ending === "inline") spec.inline().then(resolve, reject);
      else if ("error" in ending) reject(ending.error);
      else resolve(ending.value);
      pending = undefined;
    };
    const fail = () => end({ error: new Error(spec.failure) }, true);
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
        ending = spec.answer(message);
      } catch (error) {
        // The page's own side failed: the worker goes with the job.
        end({ error: error instanceof Error ? error : new Error(spec.failure) }, true);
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
    if (spec.ready) onMessage(new MessageEvent("message", { data: { type: "ready" } }));
  });
}
