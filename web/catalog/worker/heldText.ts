// The texts to save of a job run in a worker stay in that worker, which uploads them itself:
// a blob handed to the page costs WebKit's page thread about 10 ms a megabyte to take in, a
// second and more for a large catalogue. The worker goes once each text is used or let go.
import type { SelfUploadingText } from "../../foundation/native/storeBulk";
import { LOAD_FAILED } from "./constants";
import type { CatalogWorkerMessage, HeldName, HeldTextRequest } from "./types";

type Answer = Extract<CatalogWorkerMessage, { type: "uploaded" | "sent" }>;

/** The texts one worker holds; `text` gives the page's handle on each. */
export function heldTexts(worker: Worker) {
  const waiting = new Map<HeldName, (answer: Answer | undefined) => void>();
  const left = new Set<HeldName>();
  let gone = false;

  const end = () => {
    gone = true;
    worker.removeEventListener("message", onMessage);
    worker.removeEventListener("error", end);
    worker.terminate();
    for (const answer of waiting.values()) answer(undefined);
    waiting.clear();
  };
  function onMessage(event: MessageEvent<CatalogWorkerMessage>) {
    const message = event.data;
    switch (message.type) {
      case "expired":
        return end();
      case "uploaded":
      case "sent":
        waiting.get(message.name)?.(message);
        waiting.delete(message.name);
        if (left.size === 0 && waiting.size === 0) end();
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

  return {
    text(name: HeldName): SelfUploadingText {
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
          if (left.size === 0 && waiting.size === 0) end();
          else worker.postMessage({ type: "release", name } satisfies HeldTextRequest);
        },
      };
    },
  };
}
