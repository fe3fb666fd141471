// A stand-in for the page's Worker in Node: it runs the worker's real message handler in
// this thread, with every message cloned (and the transfer list moved) as a worker would.
import { catalogWorkerScope } from "../workerHandler";
import type { CatalogWorkerMessage, HeldTextRequest, WorkerJob } from "../types";

type FakeWorkerMode =
  /** Ready, then the real handler. */
  | "works"
  /** The constructor throws. */
  | "cannot start"
  /** An error event before ready. */
  | "fails to load"
  /** An error event once the job arrived. */
  | "crashes"
  /** Posting with a transfer list throws. */
  | "no transfers";

export class FakeWorker extends EventTarget {
  static mode: FakeWorkerMode = "works";
  static created: FakeWorker[] = [];
  /** Replaces the handler's answer to the job, message by message. */
  static answer: ((job: WorkerJob, post: (m: CatalogWorkerMessage) => void) => void) | undefined;
  /** Answers of these types wait, each worker's until its `letThrough`. */
  static holdBack = new Set<CatalogWorkerMessage["type"]>();

  readonly url: string;
  readonly options: WorkerOptions | undefined;
  terminated = false;
  /** Closed itself, as the worker does once nothing is left to answer. */
  closed = false;
  jobs: WorkerJob[] = [];
  /** What the page asked after the job, for the texts to save the worker kept. */
  requests: HeldTextRequest[] = [];
  private readonly answerAll = catalogWorkerScope(
    (message) => this.deliver(message),
    () => (this.closed = true),
  );
  transferred = 0;
  errorEvent: Event | undefined;
  /** Answers held back, in the order posted. */
  heldBack: CatalogWorkerMessage[] = [];

  constructor(url: string | URL, options?: WorkerOptions) {
    super();
    if (FakeWorker.mode === "cannot start") throw new Error("blocked");
    this.url = String(url);
    this.options = options;
    FakeWorker.created.push(this);
    setTimeout(() => {
      if (FakeWorker.mode === "fails to load") this.fail();
      else this.deliver({ type: "ready" });
    }, 0);
  }

  static reset(mode: FakeWorkerMode = "works"): void {
    FakeWorker.mode = mode;
    FakeWorker.created = [];
    FakeWorker.answer = undefined;
    FakeWorker.holdBack = new Set();
  }

  postMessage(message: WorkerJob | HeldTextRequest, transfer?: Transferable[]): void {
    if (transfer?.length && FakeWorker.mode === "no transfers")
      throw new DOMException("no", "DataCloneError");
    const copy = structuredClone(message, { transfer: transfer ?? [] });
    this.transferred += transfer?.length ?? 0;
    const first = this.jobs.length === 0;
    if (first) this.jobs.push(copy as WorkerJob);
    else this.requests.push(copy as HeldTextRequest);
    setTimeout(() => {
      if (this.closed || this.terminated) return;
      if (first && FakeWorker.mode === "crashes") return this.fail();
      const post = (answer: CatalogWorkerMessage) => this.deliver(answer);
      if (first && FakeWorker.answer) FakeWorker.answer(copy as WorkerJob, post);
      else this.answerAll(copy);
    }, 0);
  }

  terminate(): void {
    this.terminated = true;
  }

  /** Delivers the answers held back. */
  letThrough(): void {
    for (const message of this.heldBack.splice(0)) this.dispatch(message);
  }

  private deliver(message: CatalogWorkerMessage) {
    if (this.terminated) return;
    const copy = structuredClone(message);
    if (FakeWorker.holdBack.has(message.type)) this.heldBack.push(copy);
    else this.dispatch(copy);
  }

  private dispatch(message: CatalogWorkerMessage) {
    if (!this.terminated) this.dispatchEvent(new MessageEvent("message", { data: message }));
  }

  private fail() {
    if (this.terminated) return;
    this.errorEvent = new Event("error", { cancelable: true });
    this.dispatchEvent(this.errorEvent);
  }
}
