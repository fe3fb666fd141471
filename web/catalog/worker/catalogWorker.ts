// The "catalog" worker: says it is ready, runs the one job it is sent, answers, hands over the
// texts to save it kept, and closes.
/// <reference lib="webworker" />
import { catalogWorkerScope } from "./workerHandler";
import type { CatalogWorkerMessage, HeldTextRequest, WorkerJob } from "./types";

const scope = self as unknown as DedicatedWorkerGlobalScope;

const answer = catalogWorkerScope(
  (message, transfer) => scope.postMessage(message, transfer ?? []),
  () => scope.close(),
);
scope.addEventListener("message", (event: MessageEvent<WorkerJob | HeldTextRequest>) =>
  answer(event.data),
);
scope.postMessage({ type: "ready" } satisfies CatalogWorkerMessage);
