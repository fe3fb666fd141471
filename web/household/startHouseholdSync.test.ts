// When passes run: after a synced change, every minute while visible, on visibility changes.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { startSyncService, type SyncService } from "../../tools/sync/index.js";
import { newDevice } from "./testing/devices";

let service: SyncService;
beforeAll(async () => {
  service = await startSyncService();
});
afterAll(() => service.close());
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** Lets real network work finish while the timers stay fake: until `done`, or a while. */
async function settle(done?: () => boolean): Promise<void> {
  // The clock stays real: only the timers are fake.
  const deadline = Date.now() + 20_000;
  for (let i = 0; done ? !done() && Date.now() < deadline : i < 2_000; i++) {
    await new Promise((resolve) => setImmediate(resolve));
  }
}

describe("the triggers of a pass", () => {
  it("runs a pass on start, after a change, each minute and on visibility changes", async () => {
    const page = Object.assign(new EventTarget(), { visibilityState: "visible" });
    vi.stubGlobal("document", page);
    const device = await newDevice({ base: service.url });
    const { startHouseholdSync } = await import("./startHouseholdSync");
    await device.ensureHousehold();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
    const seen = device.watchRequests();
    await startHouseholdSync();
    expect(seen.pulls).toHaveLength(1);

    device.app.setState({ favorites: [1] });
    device.app.setState({ favorites: [1, 2] });
    await vi.advanceTimersByTimeAsync(3_900);
    device.app.setState({ activeProfileId: null, locale: "de" }); // not synced
    await vi.advanceTimersByTimeAsync(200);
    await settle(() => seen.pushes.length === 2 && !device.sync.getState().busy);
    expect(seen.pulls).toHaveLength(2);
    expect(seen.pushes.slice(1)).toEqual([1]); // the list, after the first pass sent everything

    await vi.advanceTimersByTimeAsync(60_000);
    await settle(() => seen.pulls.length === 3 && !device.sync.getState().busy);
    expect(seen.pulls).toHaveLength(3);
    page.visibilityState = "hidden";
    page.dispatchEvent(new Event("visibilitychange"));
    await settle(() => seen.pulls.length === 4 && !device.sync.getState().busy);
    expect(seen.pulls).toHaveLength(4);
    await vi.advanceTimersByTimeAsync(60_000);
    await settle();
    expect(seen.pulls).toHaveLength(4);
  });
});
