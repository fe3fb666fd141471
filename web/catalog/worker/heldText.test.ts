// The page's handles on the texts a worker keeps: each is used once, and the worker goes when
// none is left or it let them go itself.
import { describe, expect, it } from "vitest";
import { LOAD_FAILED } from "./constants";
import { heldTexts } from "./heldText";
import type { CatalogWorkerMessage, HeldTextRequest } from "./types";

/** A worker that records what it is asked and answers only when told to. */
class QuietWorker extends EventTarget {
  asked: HeldTextRequest[] = [];
  terminated = false;
  postMessage(request: HeldTextRequest) {
    this.asked.push(request);
  }
  terminate() {
    this.terminated = true;
  }
  say(message: CatalogWorkerMessage) {
    this.dispatchEvent(new MessageEvent("message", { data: message }));
  }
}

function kept() {
  const worker = new QuietWorker();
  const held = heldTexts(worker as unknown as Worker);
  return { worker, raw: held.text("raw"), groups: held.text("rawGroups") };
}

describe("texts kept in a worker", () => {
  it("upload once, through the worker, and end it with the last one used", async () => {
    const { worker, raw, groups } = kept();
    const uploading = raw.upload("http://127.0.0.1:1/up");
    expect(worker.asked).toEqual([{ type: "upload", name: "raw", url: "http://127.0.0.1:1/up" }]);
    worker.say({ type: "uploaded", name: "raw" });
    await uploading;
    await expect(raw.upload("http://127.0.0.1:1/up")).rejects.toThrow(LOAD_FAILED);
    expect(worker.asked).toHaveLength(1);
    expect(worker.terminated).toBe(false);
    const reading = groups.text();
    worker.say({ type: "sent", name: "rawGroups", blob: new Blob(["[1]"]) });
    expect(await reading).toBe("[1]");
    expect(worker.terminated).toBe(true);
  });

  it("pass on a refused upload as it was refused", async () => {
    const { worker, raw } = kept();
    const uploading = raw.upload("http://127.0.0.1:1/up");
    worker.say({ type: "uploaded", name: "raw", error: "disk full" });
    await expect(uploading).rejects.toThrow("disk full");
  });

  it("let go unused end the worker without asking it anything more", () => {
    const { worker, raw, groups } = kept();
    raw.release();
    expect(worker.terminated).toBe(false);
    groups.release();
    groups.release();
    expect(worker.terminated).toBe(true);
    expect(worker.asked).toEqual([{ type: "release", name: "raw" }]);
  });

  it.each([
    ["let them go", (w: QuietWorker) => w.say({ type: "expired" })],
    ["failed", (w: QuietWorker) => w.dispatchEvent(new Event("error"))],
  ])("fail, waiting or not, once the worker %s", async (_, end) => {
    const { worker, raw, groups } = kept();
    const uploading = raw.upload("http://127.0.0.1:1/up");
    end(worker);
    await expect(uploading).rejects.toThrow(LOAD_FAILED);
    await expect(groups.text()).rejects.toThrow(LOAD_FAILED);
    expect(worker.terminated).toBe(true);
  });
});
