// Running a catalogue job: in its own worker when there is one, else on the interface
// thread. An abandoned job's worker is terminated at once, so that the full-size parses of
// jobs nobody waits for do not pile up in memory.
import { abortError } from "../xtream/errors";
import { performCatalogJob } from "./catalogJob";
import { LOAD_FAILED } from "./constants";
import { catalogWorker, turnWorkersOff } from "./createWorker";
import { heldTexts } from "./heldText";
import type {
  CatalogJob,
  CatalogJobResult,
  CatalogWorkerMessage,
  Parcel,
  WireResult,
} from "./types";
import { fromWire } from "./wireText";

/** The same work on the interface thread, its grouping in slices. */
export async function runCatalogJobInline(
  job: CatalogJob,
  signal?: AbortSignal,
  onReceived?: ReceivedCallback,
): Promise<CatalogJobResult> {
  signal?.throwIfAborted();
  return performCatalogJob(job, { sliced: true, signal, received: onReceived });
}

/** How much of a body read from its address has come; `done` once all of it. */
export type ReceivedCallback = (bytes: number, done: boolean) => void;

/** Workers running a job, so that leaving the page ends them. */
const running = new Set<() => void>();

if (typeof addEventListener === "function" && typeof window !== "undefined") {
  addEventListener("pagehide", (event) => {
    if ((event as PageTransitionEvent).persisted) return;
    for (const stop of [...running]) stop();
  });
}

function distinctBuffers(job: CatalogJob): ArrayBuffer[] {
  if (job.from !== "download") return [];
  const buffers = new Set<ArrayBuffer>();
  for (const chunk of job.chunks)
    if (chunk.buffer instanceof ArrayBuffer) buffers.add(chunk.buffer);
  return [...buffers];
}

function post(worker: Worker, job: CatalogJob): void {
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

type WireParcel = Extract<WireResult, { changed: true }>["parcel"];

function pageParcel({ groups, ...rest }: WireParcel, slices: string[]): Parcel {
  const parcel: Parcel = { ...rest, slices };
  if (groups) {
    const { keys, titles, ...arrays } = groups;
    parcel.groups = { ...arrays, keys: keys.map(fromWire) };
    if (titles !== undefined) parcel.groups.titles = titles.map(fromWire);
  }
  return parcel;
}

/**
 * Runs the job. With `onPart`, each slice from a worker goes to it as it arrives and the
 * result's parcel holds none; a job run on the interface thread keeps its slices.
 * `onReceived` follows the reading of a body the job reads from its address.
 */
export function runCatalogJob(
  job: CatalogJob,
  signal?: AbortSignal,
  onPart?: (slice: string) => void,
  onReceived?: ReceivedCallback,
): Promise<CatalogJobResult> {
  if (signal?.aborted) return Promise.reject(abortError());
  const worker = catalogWorker();
  return worker
    ? exchange(worker, job, signal, onPart, onReceived)
    : runCatalogJobInline(job, signal, onReceived);
}

/** A job's worker made before the job is known, so that it loads meanwhile. */
export interface EarlyCatalogWorker {
  /** `runCatalogJob` in the worker made early. */
  run(
    job: CatalogJob,
    signal?: AbortSignal,
    onPart?: (slice: string) => void,
    onReceived?: ReceivedCallback,
  ): Promise<CatalogJobResult>;
  /** No job after all: the worker goes. */
  drop(): void;
}

export function earlyCatalogWorker(): EarlyCatalogWorker {
  let worker = catalogWorker();
  let ready = false;
  let failed = false;
  const onMessage = (event: MessageEvent<CatalogWorkerMessage>) => {
    if ("ready" in event.data) ready = true;
  };
  const onError = (event: ErrorEvent) => {
    event.preventDefault();
    failed = true;
  };
  const take = () => {
    const taken = worker;
    worker = undefined;
    taken?.removeEventListener("message", onMessage);
    taken?.removeEventListener("error", onError);
    if (taken) running.delete(drop);
    return taken;
  };
  const drop = () => take()?.terminate();
  if (worker) {
    worker.addEventListener("message", onMessage);
    worker.addEventListener("error", onError);
    running.add(drop);
  }
  return {
    run(job, signal, onPart, onReceived) {
      const taken = take();
      if (!taken) return runCatalogJob(job, signal, onPart, onReceived);
      if (signal?.aborted) {
        taken.terminate();
        return Promise.reject(abortError());
      }
      if (failed) {
        // As a worker that fails before it is ready.
        taken.terminate();
        turnWorkersOff();
        return runCatalogJobInline(job, signal, onReceived);
      }
      return exchange(taken, job, signal, onPart, onReceived, ready);
    },
    drop,
  };
}

function exchange(
  worker: Worker,
  job: CatalogJob,
  signal: AbortSignal | undefined,
  onPart: ((slice: string) => void) | undefined,
  onReceived: ReceivedCallback | undefined,
  alreadyReady = false,
): Promise<CatalogJobResult> {
  // Held only until it is posted (or run here after a worker that failed to load).
  let pending: CatalogJob | undefined = job;
  return new Promise<CatalogJobResult>((resolve, reject) => {
    let ready = false;
    const parts: string[] = [];
    let held: ReturnType<typeof heldTexts> | undefined;
    const texts: Pick<CatalogJobResult & { changed: true }, "raw" | "rawGroups"> = {};

    const stopListening = () => {
      worker.removeEventListener("message", onMessage);
      worker.removeEventListener("error", onError);
      worker.removeEventListener("messageerror", onBrokenMessage);
      signal?.removeEventListener("abort", abandon);
      running.delete(abandon);
    };
    const abandon = () => {
      stopListening();
      worker.terminate();
      reject(abortError());
    };
    const fail = () => {
      stopListening();
      worker.terminate();
      reject(new Error(LOAD_FAILED));
    };

    function onMessage(event: MessageEvent<CatalogWorkerMessage>) {
      const message = event.data;
      if ("ready" in message) {
        ready = true;
        try {
          if (pending) post(worker, pending);
          pending = undefined;
        } catch {
          fail();
        }
        return;
      }
      if ("received" in message) {
        onReceived?.(message.received, message.complete);
        return;
      }
      if ("part" in message) {
        const part = fromWire(message.part);
        if (!onPart) parts.push(part);
        else {
          try {
            onPart(part);
          } catch (error) {
            stopListening();
            worker.terminate();
            reject(error instanceof Error ? error : new Error(LOAD_FAILED));
          }
        }
        return;
      }
      if ("held" in message) {
        held ??= heldTexts(worker);
        texts[message.held] = held.text(message.held);
        return;
      }
      if (!("ok" in message)) return;
      stopListening();
      if (!message.ok || !("done" in message) || !message.done) {
        reject(new Error((!message.ok && message.error) || LOAD_FAILED));
        return;
      }
      const done = message.done;
      if (!done.changed) {
        resolve(done);
        return;
      }
      // The texts to save stay in the worker; its result holds none.
      resolve({ ...done, parcel: pageParcel(done.parcel, parts), ...texts });
    }

    function onError(event: ErrorEvent) {
      event.preventDefault();
      if (ready) {
        fail();
        return;
      }
      stopListening();
      worker.terminate();
      turnWorkersOff();
      const again = pending;
      pending = undefined;
      if (again) runCatalogJobInline(again, signal, onReceived).then(resolve, reject);
      else reject(new Error(LOAD_FAILED));
    }

    function onBrokenMessage() {
      fail();
    }

    worker.addEventListener("message", onMessage);
    worker.addEventListener("error", onError);
    worker.addEventListener("messageerror", onBrokenMessage);
    signal?.addEventListener("abort", abandon);
    running.add(abandon);
    if (alreadyReady) onMessage(new MessageEvent("message", { data: { ready: true } }));
  });
}
