// @vitest-environment jsdom
// Leaving the page ends the workers of the jobs still running; a page kept for going back
// keeps them.
import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeWorker } from "./testing/fakeWorker";
import type { SavedCopyJob } from "./types";

afterEach(() => vi.unstubAllGlobals());

const job: SavedCopyJob = {
  from: "saved",
  kind: "live",
  raw: '{"kind":"live","categories":[],"items":[]}',
};

function pageHide(persisted: boolean) {
  const event = new Event("pagehide");
  Object.defineProperty(event, "persisted", { value: persisted });
  window.dispatchEvent(event);
}

describe("leaving the page", () => {
  it.each([
    [false, true],
    [true, false],
  ])("with persisted %s terminates the running workers: %s", async (persisted, terminated) => {
    vi.resetModules();
    FakeWorker.reset();
    FakeWorker.answer = () => {};
    vi.stubGlobal("Worker", FakeWorker);
    const { runCatalogJob } = await import("./runCatalogJob");
    const running = runCatalogJob(job);
    await vi.waitFor(() => expect(FakeWorker.created[0]?.jobs).toHaveLength(1));
    pageHide(persisted);
    expect(FakeWorker.created[0].terminated).toBe(terminated);
    if (terminated) await expect(running).rejects.toMatchObject({ name: "AbortError" });
  });
});
