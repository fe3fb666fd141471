// Running a catalogue job: in its own worker when there is one, else on the interface
// thread. An abandoned job's worker is terminated at once, so that the full-size parses of
// jobs nobody waits for do not pile up in memory.
import { abortError } from "../xtream/errors";
import { performCatalogJob } from "./catalogJob";
import { LOAD_FAILED } from "./constants";
import { catalogWorker, turnWorkersOff } from "./createWorker";
import { endWithPage, exchange, type Ending } from "./exchange";
import { heldTexts } from "./heldText";
import type { ReceivedCallback } from "./jobOptions";
import type {
  CatalogJob,
  CatalogJobResult,
  CatalogWorkerMessage,
  Parcel,
  WireResult,
} from "./types";
import { fromWire } from "./wireText";

export type { ReceivedCallback } from "./jobOptions";

/** The same work on the interface thread, its grouping in slices. */
export async function runCatalogJobInline(
  job: CatalogJob,
  signal?: AbortSignal,
  onReceived?: ReceivedCallback,
): Promise<CatalogJobResult> {
  signal?.throwIfAborted();
  return performCatalogJob(job, { mode: "inline", signal, received: onReceived });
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
    ? catalogExchange(worker, job, signal, onPart, onReceived)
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
    if (event.data.type === "ready") ready = true;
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
    forget();
    return taken;
  };
  const drop = () => take()?.terminate();
  let forget = () => {};
  if (worker) {
    worker.addEventListener("message", onMessage);
    worker.addEventListener("error", onError);
    forget = endWithPage(drop);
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
      return catalogExchange(taken, job, signal, onPart, onReceived, ready);
    },
    drop,
  };
}

function catalogExchange(
  worker: Worker,
  job: CatalogJob,
  signal: AbortSignal | undefined,
  onPart: ((slice: string) => void) | undefined,
  onReceived: ReceivedCallback | undefined,
  ready = false,
): Promise<CatalogJobResult> {
  const parts: string[] = [];
  let held: ReturnType<typeof heldTexts> | undefined;
  const texts: Pick<CatalogJobResult & { changed: true }, "raw" | "rawGroups"> = {};
  const answer = (message: CatalogWorkerMessage): Ending<CatalogJobResult> => {
    switch (message.type) {
      case "received":
        onReceived?.(message.bytes, message.complete);
        return undefined;
      case "part": {
        const part = fromWire(message.part);
        if (onPart) onPart(part);
        else parts.push(part);
        return undefined;
      }
      case "held":
        held ??= heldTexts(worker);
        texts[message.name] = held.text(message.name);
        return undefined;
      case "done": {
        const { done } = message;
        if (!done.changed) return { value: done };
        // The texts to save stay in the worker; its result holds none.
        const { later, ...rest } = done;
        const value: CatalogJobResult = {
          ...rest,
          parcel: pageParcel(done.parcel, parts),
          ...texts,
        };
        // What follows reaches no listener of the exchange.
        if (later) value.later = (held ??= heldTexts(worker)).later();
        return { value };
      }
      case "failed":
        return { error: new Error(message.error || LOAD_FAILED) };
      case "actor":
        return { error: new Error(LOAD_FAILED) };
      default:
        // The held texts' own answers.
        return undefined;
    }
  };
  const inline = (again: CatalogJob) => runCatalogJobInline(again, signal, onReceived);
  return exchange(worker, { job, signal, ready, answer, inline, failure: LOAD_FAILED });
}
