// The "catalog" worker: says it is ready, runs the one job it is sent, answers and closes.
/// <reference lib="webworker" />
import { answerCatalogJob } from "./workerHandler";
import type { WorkerJob } from "./types";

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.addEventListener(
  "message",
  (event: MessageEvent<WorkerJob>) => {
    void answerCatalogJob(event.data, (message, transfer) =>
      scope.postMessage(message, transfer ?? []),
    ).finally(() => scope.close());
  },
  { once: true },
);
scope.postMessage({ ready: true });
