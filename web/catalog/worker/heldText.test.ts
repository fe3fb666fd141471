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

describe("the orders a worker makes after the job's end", () => {
  const orders = () => ({
    year: 2025,
    locale: "fr",
    added: Int32Array.of(1, 0),
    release: Int32Array.of(0, 1),
    name: Int32Array.of(1, 0),
    rating: Int32Array.of(0, 1),
  });

  it("keep the worker until they are asked for and come, the groups to save before them", async () => {
    const worker = new QuietWorker();
    const held = heldTexts(worker as unknown as Worker);
    const raw = held.text("raw");
    const ask = held.later();
    // The one text there is used: the orders are still to come.
    const reading = raw.text();
    worker.say({ type: "sent", name: "raw", blob: new Blob(["[]"]) });
    expect(await reading).toBe("[]");
    expect(worker.terminated).toBe(false);
    expect(worker.asked).toEqual([{ type: "send", name: "raw" }]);
    const later = ask();
    expect(worker.asked.at(-1)).toEqual({ type: "orders" });
    // Asked once only.
    expect(await ask()).toEqual({});
    expect(worker.asked).toHaveLength(2);
    worker.say({ type: "held", name: "rawGroups" });
    worker.say({ type: "orders", orders: orders() });
    const parts = await later;
    expect(parts.orders).toEqual(orders());
    // The groups to save still hold the worker.
    expect(worker.terminated).toBe(false);
    const groups = parts.rawGroups!.text();
    worker.say({ type: "sent", name: "rawGroups", blob: new Blob(['{"orders":{}}']) });
    expect(await groups).toBe('{"orders":{}}');
    expect(worker.terminated).toBe(true);
  });

  it.each([
    ["sends none", (w: QuietWorker) => w.say({ type: "orders" }), false],
    ["lets its texts go", (w: QuietWorker) => w.say({ type: "expired" }), true],
    ["fails", (w: QuietWorker) => w.dispatchEvent(new Event("error")), true],
  ])("come to nothing when the worker %s", async (_, end, ended) => {
    const worker = new QuietWorker();
    const held = heldTexts(worker as unknown as Worker);
    const raw = held.text("raw");
    const later = held.later()();
    end(worker);
    expect(await later).toEqual({});
    expect(worker.terminated).toBe(ended);
    // The text it held goes with it, or is still there.
    if (!ended) {
      raw.release();
      expect(worker.terminated).toBe(true);
    }
  });

  it("asked for after the worker went, come to nothing at once", async () => {
    const worker = new QuietWorker();
    const held = heldTexts(worker as unknown as Worker);
    const ask = held.later();
    worker.say({ type: "expired" });
    expect(await ask()).toEqual({});
    expect(worker.asked).toEqual([]);
  });
});
