// A stand-in for the page's Worker in Node: it runs the worker's real message handler in
// this thread, with every message cloned (and the transfer list moved) as a worker would.
import { answerCatalogJob } from "../workerHandler";
import type { CatalogWorkerMessage, WorkerJob } from "../types";

export type FakeWorkerMode =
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
  /** Replaces the handler's answer, message by message. */
  static answer: ((job: WorkerJob, post: (m: CatalogWorkerMessage) => void) => void) | undefined;

  readonly url: string;
  readonly options: WorkerOptions | undefined;
  terminated = false;
  jobs: WorkerJob[] = [];
  transferred = 0;
  errorEvent: Event | undefined;

  constructor(url: string | URL, options?: WorkerOptions) {
    super();
    if (FakeWorker.mode === "cannot start") throw new Error("blocked");
    this.url = String(url);
    this.options = options;
    FakeWorker.created.push(this);
    setTimeout(() => {
      if (FakeWorker.mode === "fails to load") this.fail();
      else this.deliver({ ready: true });
    }, 0);
  }

  static reset(mode: FakeWorkerMode = "works"): void {
    FakeWorker.mode = mode;
    FakeWorker.created = [];
    FakeWorker.answer = undefined;
  }

  postMessage(job: WorkerJob, transfer?: Transferable[]): void {
    if (transfer?.length && FakeWorker.mode === "no transfers")
      throw new DOMException("no", "DataCloneError");
    const copy = structuredClone(job, { transfer: transfer ?? [] });
    this.transferred += transfer?.length ?? 0;
    this.jobs.push(copy);
    setTimeout(() => {
      if (FakeWorker.mode === "crashes") return this.fail();
      const post = (message: CatalogWorkerMessage) => this.deliver(message);
      if (FakeWorker.answer) FakeWorker.answer(copy, post);
      else void answerCatalogJob(copy, post);
    }, 0);
  }

  terminate(): void {
    this.terminated = true;
  }

  private deliver(message: CatalogWorkerMessage) {
    if (this.terminated) return;
    this.dispatchEvent(new MessageEvent("message", { data: structuredClone(message) }));
  }

  private fail() {
    if (this.terminated) return;
    this.errorEvent = new Event("error", { cancelable: true });
    this.dispatchEvent(this.errorEvent);
  }
}
