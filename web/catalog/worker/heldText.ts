// The texts to save of a job run in a worker stay in that worker, which uploads them itself:
// a blob handed to the page costs WebKit's page thread about 10 ms a megabyte to take in, a
// second and more for a large catalogue. The worker goes once each text is used or let go,
// and not before the orders asked of it have come.
import type { SelfUploadingText } from "../../foundation/native/storeBulk";
import type { ListOrders } from "../sorting";
import { LOAD_FAILED } from "./constants";
import type { CatalogWorkerMessage, HeldName, HeldTextRequest, LateParts } from "./types";

type Answer = Extract<CatalogWorkerMessage, { type: "uploaded" | "sent" }>;

/**
 * The texts one worker holds; `text` gives the page's handle on each, `later` what the worker
 * sends after the job's end.
 */
export function heldTexts(worker: Worker) {
  const waiting = new Map<HeldName, (answer: Answer | undefined) => void>();
  const left = new Set<HeldName>();
  let gone = false;
  /** The orders are still to come: asked for or not yet. */
  let due = false;
  /** What comes after the end, once asked for. */
  let late: { parts: LateParts; settle: (parts: LateParts) => void } | undefined;

  const idle = () => left.size === 0 && waiting.size === 0 && !due;
  const settleLate = (orders?: ListOrders) => {
    due = false;
    if (!late) return;
    const { parts, settle } = late;
    late = undefined;
    if (orders) parts.orders = orders;
    settle(parts);
  };
  const end = () => {
    gone = true;
    worker.removeEventListener("message", onMessage);
    worker.removeEventListener("error", end);
    worker.terminate();
    for (const answer of waiting.values()) answer(undefined);
    waiting.clear();
    settleLate();
  };
  function onMessage(event: MessageEvent<CatalogWorkerMessage>) {
    const message = event.data;
    switch (message.type) {
      case "expired":
        return end();
      case "held":
        // Only the groups to save come after the end.
        if (late && message.name === "rawGroups") late.parts.rawGroups = text(message.name);
        return;
      case "orders":
        settleLate(message.orders);
        if (idle()) end();
        return;
      case "uploaded":
      case "sent":
        waiting.get(message.name)?.(message);
        waiting.delete(message.name);
        if (idle()) end();
    }
  }
  worker.addEventListener("message", onMessage);
  // A worker that dies takes its texts with it.
  worker.addEventListener("error", end);

  /** Asks once for the text; none when it is gone (used, let go, or the worker with it). */
  const ask = (name: HeldName, request: HeldTextRequest): Promise<Answer | undefined> => {
    if (gone || !left.delete(name)) return Promise.resolve(undefined);
    const answered = new Promise<Answer | undefined>((resolve) => waiting.set(name, resolve));
    worker.postMessage(request);
    return answered;
  };

  function text(name: HeldName): SelfUploadingText {
    left.add(name);
    return {
      async upload(url) {
        const answer = await ask(name, { type: "upload", name, url });
        if (answer?.type !== "uploaded") throw new Error(LOAD_FAILED);
        if (answer.error !== undefined) throw new Error(answer.error);
      },
      async text() {
        const answer = await ask(name, { type: "send", name });
        if (answer?.type !== "sent" || !answer.blob) throw new Error(LOAD_FAILED);
        return answer.blob.text();
      },
      release() {
        if (gone || !left.delete(name)) return;
        if (idle()) end();
        else worker.postMessage({ type: "release", name } satisfies HeldTextRequest);
      },
    };
  }

  return {
    text,
    /**
     * For an end that says the orders follow: keeps the worker for them, and gives the way to
     * ask once for them and the groups to save made with them. That gives whatever came when
     * the worker goes first, and never fails.
     */
    later(): () => Promise<LateParts> {
      due = !gone;
      let asked = false;
      return () =>
        new Promise((settle) => {
          if (gone || asked) return settle({});
          asked = true;
          late = { parts: {}, settle };
          worker.postMessage({ type: "orders" } satisfies HeldTextRequest);
        });
    },
  };
}
