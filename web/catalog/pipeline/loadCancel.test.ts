// What stops a load, what a stopped load may still touch (nothing), and what a failed one
// leaves on screen. Each job here runs in a worker (FakeWorker runs the worker's handler in
// this thread), so that abandoned workers can be seen.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import { appStore } from "../state/store";
import { writeSavedCatalog } from "../cache/savedCatalogs";
import { ACCOUNT_REFUSED, REQUEST_FAILED } from "../xtream/errors";
import { FakeWorker } from "../worker/testing/fakeWorker";
import { idleLoadState } from "./catalogLoadStore";
import { loadCatalog } from "./loadCatalog";
import {
  WAIT,
  SUB_B,
  listLength,
  loadState,
  openPage,
  savedFile,
  subscriptionFor,
  type Page,
} from "./testing/harness";

const KINDS = ["live", "movies", "series"] as const;
let provider: Provider;
let page: Page;
let sub: ReturnType<typeof subscriptionFor>;

beforeAll(async () => {
  provider = await startProvider({ live: 80, movies: 120, series: 30, seed: 8 });
  vi.stubGlobal("Worker", FakeWorker);
});
afterAll(async () => {
  vi.unstubAllGlobals();
  await provider.close();
});
beforeEach(() => {
  FakeWorker.reset();
  sub = subscriptionFor(provider);
  page = openPage([sub, subscriptionFor(provider, SUB_B)]);
});
afterEach(() => {
  page.close();
  provider.setFaults(null);
  provider.setAnswer("account", undefined);
});

/** Starts the loads of every kind and waits until each is held where `stage` says. */
async function startHeld(stage: "download" | "job") {
  if (stage === "download")
    provider.setFaults({
      stall: true,
      actions: ["get_live_streams", "get_vod_streams", "get_series"],
    });
  else FakeWorker.answer = () => {};
  const loads = KINDS.map((kind) => loadCatalog(kind));
  await vi.waitFor(() => {
    if (stage === "job")
      expect(FakeWorker.created.filter((w) => w.jobs.length > 0)).toHaveLength(3);
    else for (const kind of KINDS) expect(loadState(kind).transfer.phase).toBe("downloading");
  }, WAIT);
  return loads;
}

describe("a change of credentials", () => {
  it.each(["download", "job"] as const)(
    "cancels every kind held in its %s and resets it; the late answers change nothing",
    async (stage) => {
      const loads = await startHeld(stage);
      appStore.getState().updateProfile({ ...sub, password: "changed" });
      for (const kind of KINDS) expect(loadState(kind)).toBe(idleLoadState);
      // The stalled requests are cancelled, not left to their time limit.
      await Promise.all(loads);
      if (stage === "job") expect(FakeWorker.created.every((w) => w.terminated)).toBe(true);
      provider.setFaults(null);
      for (const kind of KINDS) {
        expect(loadState(kind)).toBe(idleLoadState);
        expect(listLength(kind)).toBe(0);
      }
    },
  );

  it("renaming the subscription changes nothing", async () => {
    const loads = await startHeld("download");
    appStore.getState().updateProfile({ ...sub, name: "Renamed" });
    provider.setFaults(null);
    expect(loadState("movies").loading).toBe(true);
    // The stalled downloads are given up on by the client; a forced reload gets through.
    await loadCatalog("movies", true);
    expect(listLength("movies")).toBe(120);
    void loads;
  });
});

/** The workers that got a job (a worker made early for a copy there is none of gets none). */
const jobWorkers = () => FakeWorker.created.filter((w) => w.jobs.length > 0);

describe("another subscription", () => {
  it("stops the old job: its answer, when it comes, changes nothing", async () => {
    provider.setFaults({ delay: 300, actions: ["get_vod_streams"] });
    const old = loadCatalog("movies");
    await vi.waitFor(() => expect(loadState("movies").transfer.phase).toBe("connecting"), WAIT);
    appStore.getState().setActiveProfile(SUB_B);
    expect(loadState("movies")).toBe(idleLoadState);
    await old;
    expect(listLength("movies")).toBe(0);
    expect(loadState("movies")).toBe(idleLoadState);
  });

  it("terminates a worker whose job was abandoned, and starts a new one for the new load", async () => {
    FakeWorker.answer = () => {};
    const old = loadCatalog("series");
    await vi.waitFor(() => expect(jobWorkers()).toHaveLength(1), WAIT);
    const [abandoned] = jobWorkers();
    appStore.getState().setActiveProfile(SUB_B);
    await old;
    expect(abandoned.terminated).toBe(true);
    FakeWorker.answer = undefined;
    await loadCatalog("series");
    expect(jobWorkers()).toHaveLength(2);
    expect(listLength("series")).toBe(30);
  });

  it("a forced reload replaces the running job and terminates its worker", async () => {
    FakeWorker.answer = () => {};
    void loadCatalog("live");
    await vi.waitFor(() => expect(jobWorkers()).toHaveLength(1), WAIT);
    const [replaced] = jobWorkers();
    FakeWorker.answer = undefined;
    await loadCatalog("live", true);
    expect(replaced.terminated).toBe(true);
    expect(loadState("live")).toMatchObject({ loading: false, error: undefined });
    expect(listLength("live")).toBe(80);
  });
});

describe("the texts to save a worker keeps", () => {
  it("go into the copy when it is written, and the worker with them", async () => {
    await loadCatalog("movies");
    const [worker] = jobWorkers();
    expect(worker.terminated).toBe(false);
    await vi.waitFor(() => expect(savedFile(page, sub.id, "movies")?.groups).toBeDefined(), WAIT);
    await vi.waitFor(() => expect(worker.terminated).toBe(true), WAIT);
  });

  it("are let go unused when their write is cancelled, and the worker ends", async () => {
    await loadCatalog("series");
    const [worker] = jobWorkers();
    appStore.getState().removeProfile(sub.id);
    // Once it made the orders, which the list shown until then was waiting for.
    await vi.waitFor(() => expect(worker.terminated).toBe(true), WAIT);
    expect(worker.requests.map((r) => r.type).sort()).toEqual(["orders", "release"]);
  });
});

describe("a failed load", () => {
  it("shows the refusal while the saved copy stays on screen, its date unchanged", async () => {
    await writeSavedCatalog(
      sub,
      "live",
      JSON.stringify({
        kind: "live",
        accountInfo: null,
        categories: [],
        items: [{ stream_id: 7, name: "Sept" }],
      }),
    );
    provider.setAnswer("account", { user_info: { auth: 0 } });
    await loadCatalog("live");
    expect(loadState("live")).toMatchObject({ loading: false, error: ACCOUNT_REFUSED });
    expect(loadState("live").loadedAt).toBeUndefined();
    expect(appStore.getState().liveStreams.map((s) => s.name)).toEqual(["Sept"]);
  });

  it("keeps the earlier date and data when a later download fails, and clears the error on the next success", async () => {
    await loadCatalog("movies");
    const { loadedAt } = loadState("movies");
    const films = appStore.getState().movies;
    provider.setFaults({ status: 503, actions: ["get_vod_streams"] });
    await loadCatalog("movies", true);
    expect(loadState("movies")).toMatchObject({ loading: false, error: REQUEST_FAILED, loadedAt });
    expect(appStore.getState().movies).toBe(films);
    provider.setFaults(null);
    await loadCatalog("movies", true);
    expect(loadState("movies").error).toBeUndefined();
  });

  it.each([
    ["a list that is not JSON", { invalidJson: true as const, actions: ["get_series"] }, /JSON/],
    ["a cut-off list", { truncate: true as const, actions: ["get_series"] }, /JSON|Impossible/],
  ])("reports %s", async (_, faults, message) => {
    provider.setFaults(faults);
    await loadCatalog("series");
    expect(loadState("series").error).toMatch(message);
    expect(listLength("series")).toBe(0);
  });
});
