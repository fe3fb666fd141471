// The page's side of a job: the worker path, its fallbacks to the interface thread, and
// what happens to a worker whose job is abandoned. Node has no Worker: FakeWorker runs the
// worker's real handler here, cloning every message as a worker would.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { uploadsItself } from "../../foundation/native/storeBulk";
import { LOAD_FAILED } from "./constants";
import { describeGroups } from "./testing/describeGroups";
import { FakeWorker } from "./testing/fakeWorker";
import { bodyChunks, rawCatalogue } from "./testing/catalogues";
import type { CatalogJob, CatalogJobResult, DownloadJob, LateParts } from "./types";
import { parcelReader } from "./unpackParcel";
import { listOrders } from "../sorting";
import type { Movie } from "../types";

// Small slices, so that a small catalogue still spans several of them.
vi.mock("./constants", async (original) => ({
  ...(await original<typeof import("./constants")>()),
  SLICE_SIZE: 100,
}));

// Loaded machines are slow; the limit only catches a hang.
const WAIT = { timeout: 15_000 };

type Modules = typeof import("./runCatalogJob") & typeof import("./createWorker");

async function freshModules(): Promise<Modules> {
  vi.resetModules();
  return { ...(await import("./runCatalogJob")), ...(await import("./createWorker")) };
}

beforeEach(() => {
  FakeWorker.reset();
  vi.stubGlobal("Worker", FakeWorker);
});
afterEach(() => {
  vi.unstubAllGlobals();
});

/** A text as JSON.stringify writes it: from a worker its non-ASCII comes escaped. */
const canonical = (text: string) => JSON.stringify(JSON.parse(text));

const withoutOrders = (text: string) => {
  const value = JSON.parse(text) as Record<string, unknown>;
  delete value.orders;
  return JSON.stringify(value);
};

/**
 * The text to save as a text (a worker keeps it, and sends it when asked), the group texts
 * canonical. Slices and the text to save are the same texts on both paths.
 */
/** What a worker makes after the end: asked for once per result. */
const lateParts = new WeakMap<object, Promise<LateParts>>();
function lateOf(result: CatalogJobResult & { changed: true }) {
  if (!result.later) return undefined;
  if (!lateParts.has(result)) lateParts.set(result, result.later() as Promise<LateParts>);
  return lateParts.get(result);
}

async function comparable(result: CatalogJobResult) {
  if (!result.changed) return result;
  const raw = uploadsItself(result.raw) ? await result.raw.text() : result.raw;
  // From a worker, the groups to save come after the end, when asked for.
  const { later, ...rest } = result;
  const saved = later ? (await lateOf(result))!.rawGroups : result.rawGroups;
  const groupsText = uploadsItself(saved) ? await saved.text() : saved;
  const rawGroups = groupsText === undefined ? undefined : withoutOrders(groupsText);
  const { groups } = result.parcel;
  const parcel = { ...result.parcel };
  if (groups) {
    // Orders come from a worker alone (checked on their own).
    const titles = groups.titles?.map(canonical);
    parcel.groups = { ...groups, keys: groups.keys.map(canonical), titles };
    delete parcel.groups.orders;
  }
  const same = { ...rest, raw, parcel };
  return rawGroups === undefined ? same : { ...same, rawGroups };
}

const raw = rawCatalogue({ live: 300, movies: 250, series: 400 }, 11);
const owner = { username: "user", password: "pass" };

function downloadJob(kind: DownloadJob["kind"], films = raw.movies): DownloadJob {
  const list = kind === "live" ? raw.live : kind === "movies" ? films : raw.series;
  const categories =
    kind === "live"
      ? raw.liveCategories
      : kind === "movies"
        ? raw.movieCategories
        : raw.seriesCategories;
  return {
    from: "download",
    kind,
    categories: structuredClone(categories),
    accountInfo: kind === "live" ? null : undefined,
    chunks: bodyChunks(list),
    owner,
    save: true,
  };
}

async function groupsOf(result: CatalogJobResult) {
  if (!result.changed) return undefined;
  const { data, groups } = await parcelReader().finish(result.parcel, () => Promise.resolve());
  return describeGroups(data.kind, data.items, groups);
}

describe("the worker path and the inline path", () => {
  it.each(["live", "movies", "series"] as const)(
    "give identical slices, hashes, raw texts and groups for %s",
    async (kind) => {
      const m = await freshModules();
      const inline = await m.runCatalogJobInline(downloadJob(kind));
      const job = downloadJob(kind);
      const viaWorker = await m.runCatalogJob(job);
      expect(FakeWorker.created).toHaveLength(1);
      expect(FakeWorker.created[0].options).toEqual({ type: "module", name: "catalog" });
      // The body's buffers moved into the worker: the page's copies are empty now.
      expect(job.chunks.every((c) => c.byteLength === 0)).toBe(true);
      expect(uploadsItself(viaWorker.changed && viaWorker.raw)).toBe(true);
      expect(FakeWorker.created[0].terminated).toBe(false);
      expect(await comparable(viaWorker)).toEqual(await comparable(inline));
      // Both texts used: the worker has nothing left to keep.
      expect(FakeWorker.created[0].terminated).toBe(true);
      if (kind === "movies" && viaWorker.changed) expect(viaWorker.parcel.slices).toHaveLength(3);
      const groups = await groupsOf(viaWorker);
      expect(groups).toEqual(await groupsOf(inline));
      if (kind !== "live" && viaWorker.changed && inline.changed) {
        // Each order's positions of the very items the page reads, after the end.
        const read = await parcelReader().finish(viaWorker.parcel, () => Promise.resolve());
        expect(read.orders).toBeUndefined();
        expect((await lateOf(viaWorker))?.orders).toEqual(listOrders(read.data.items as Movie[]));
        expect(inline.parcel.groups?.orders).toBeUndefined();
        expect(inline.later).toBeUndefined();
      }
      // The catalogue has groups of several versions to compare.
      if (kind !== "live") expect(JSON.stringify(groups)).toMatch(/"order":\[\d+,\d+/);
      // A saved copy of that text reads back the same on both paths too, and so it does
      // with the groups saved beside it.
      if (!inline.changed) throw new Error("expected a change");
      expect(inline.rawGroups === undefined).toBe(kind === "live");
      const saved: CatalogJob = { from: "saved", kind, raw: inline.raw as string };
      const back = await comparable(await m.runCatalogJobInline(saved));
      expect(await comparable(await m.runCatalogJob(saved))).toEqual(back);
      const layout = inline.layout!;
      const rawGroups = inline.rawGroups as string | undefined;
      const withGroups: CatalogJob = { ...saved, groups: { raw: rawGroups, layout } };
      expect(await comparable(await m.runCatalogJob(withGroups))).toEqual(back);
      expect(await comparable(await m.runCatalogJobInline(withGroups))).toEqual(back);
    },
  );

  it("hands the slices over as they come, and reading them then gives the same catalogue", async () => {
    const m = await freshModules();
    const { parcelReader } = await import("./unpackParcel");
    const inline = await m.runCatalogJobInline(downloadJob("movies"));
    const reader = parcelReader();
    const seen: string[] = [];
    const streamed = await m.runCatalogJob(downloadJob("movies"), undefined, (slice) => {
      seen.push(slice);
      reader.add(slice);
    });
    if (!streamed.changed || !inline.changed) throw new Error("expected a change");
    expect(streamed.parcel.slices).toEqual([]);
    expect(seen).toEqual(inline.parcel.slices);
    const back = await reader.finish(streamed.parcel, () => Promise.resolve());
    const direct = await parcelReader().finish(inline.parcel, () => Promise.resolve());
    expect(back.data.items).toEqual(direct.data.items);
    expect(describeGroups("movies", back.data.items, back.groups)).toEqual(
      describeGroups("movies", direct.data.items, direct.groups),
    );
  });

  it("answers an unchanged download with its hash alone on both paths", async () => {
    const m = await freshModules();
    const first = await m.runCatalogJob(downloadJob("live"));
    const shown = { ...downloadJob("live"), shown: first.hash };
    expect(await m.runCatalogJob(shown)).toEqual({ changed: false, hash: first.hash });
    expect(await m.runCatalogJobInline({ ...downloadJob("live"), shown: first.hash })).toEqual({
      changed: false,
      hash: first.hash,
    });
  });
});

describe("falling back to the interface thread", () => {
  it.each(["cannot start", "fails to load"] as const)(
    "a worker that %s: this and every later job run inline with the same result",
    async (mode) => {
      const m = await freshModules();
      const expected = await m.runCatalogJobInline(downloadJob("series"));
      FakeWorker.mode = mode;
      expect(await comparable(await m.runCatalogJob(downloadJob("series")))).toEqual(
        await comparable(expected),
      );
      expect(m.workersAreOff()).toBe(true);
      const tried = FakeWorker.created.length;
      if (mode === "fails to load") {
        expect(FakeWorker.created[0].terminated).toBe(true);
        expect(FakeWorker.created[0].errorEvent?.defaultPrevented).toBe(true);
      }
      FakeWorker.mode = "works";
      expect(await comparable(await m.runCatalogJob(downloadJob("series")))).toEqual(
        await comparable(expected),
      );
      expect(FakeWorker.created).toHaveLength(tried);
    },
  );

  it("runs inline where the platform has no Worker at all", async () => {
    vi.stubGlobal("Worker", undefined);
    const m = await freshModules();
    expect(m.workersAreOff()).toBe(true);
    expect((await m.runCatalogJob(downloadJob("live"))).changed).toBe(true);
  });

  it("sends copies when the buffers cannot move", async () => {
    const m = await freshModules();
    FakeWorker.mode = "no transfers";
    const job = downloadJob("live");
    const result = await m.runCatalogJob(job);
    expect(result.changed).toBe(true);
    expect(FakeWorker.created[0].transferred).toBe(0);
    expect(job.chunks[0].byteLength).toBeGreaterThan(0);
  });
});

describe("a worker made before its job", () => {
  const tick = () => new Promise((ok) => setTimeout(ok, 5));

  it.each([
    ["once it is ready", true],
    ["before it is ready", false],
  ])("runs the job %s, with the result a new worker gives", async (_, wait) => {
    const m = await freshModules();
    const expected = await comparable(await m.runCatalogJob(downloadJob("movies")));
    const early = m.earlyCatalogWorker();
    if (wait) await tick();
    expect(await comparable(await early.run(downloadJob("movies")))).toEqual(expected);
    expect(FakeWorker.created).toHaveLength(2);
    expect(FakeWorker.created[1].jobs).toHaveLength(1);
  });

  it("that fails to load leaves its job to the page, and workers stay off", async () => {
    const m = await freshModules();
    const expected = await comparable(await m.runCatalogJobInline(downloadJob("series")));
    FakeWorker.mode = "fails to load";
    const early = m.earlyCatalogWorker();
    await tick();
    expect(FakeWorker.created[0].errorEvent?.defaultPrevented).toBe(true);
    expect(await comparable(await early.run(downloadJob("series")))).toEqual(expected);
    expect(FakeWorker.created[0].terminated).toBe(true);
    expect(m.workersAreOff()).toBe(true);
  });

  it("goes when it gets no job, or one abandoned before it began", async () => {
    const m = await freshModules();
    m.earlyCatalogWorker().drop();
    expect(FakeWorker.created[0].terminated).toBe(true);
    const controller = new AbortController();
    controller.abort();
    const early = m.earlyCatalogWorker();
    await expect(early.run(downloadJob("live"), controller.signal)).rejects.toMatchObject({
      name: "AbortError",
    });
    expect(FakeWorker.created[1].terminated).toBe(true);
    expect(FakeWorker.created[1].jobs).toHaveLength(0);
  });
});

describe("failures after the worker is ready", () => {
  it.each([
    ["crashes", undefined, LOAD_FAILED],
    ["answers a failure", "Copie illisible.", "Copie illisible."],
    ["answers a failure without message", "", LOAD_FAILED],
  ])("a worker that %s fails the job, and workers stay on", async (what, error, expected) => {
    const m = await freshModules();
    if (what === "crashes") FakeWorker.mode = "crashes";
    else FakeWorker.answer = (_, post) => post({ type: "failed", error: error! });
    await expect(m.runCatalogJob(downloadJob("live"))).rejects.toThrow(expected);
    expect(m.workersAreOff()).toBe(false);
  });
});

describe("an abandoned job", () => {
  it("terminates its worker at once and ignores what it would still send", async () => {
    const m = await freshModules();
    let post: ((message: never) => void) | undefined;
    FakeWorker.answer = (_, p) => {
      post = p as never;
    };
    const controller = new AbortController();
    const running = m.runCatalogJob(downloadJob("movies"), controller.signal);
    await vi.waitFor(() => expect(post).toBeDefined(), WAIT);
    controller.abort();
    await expect(running).rejects.toMatchObject({ name: "AbortError" });
    expect(FakeWorker.created[0].terminated).toBe(true);
    post?.({ type: "done", done: { changed: false, hash: "late" } } as never);
  });

  it("never starts a worker for a job abandoned before it began", async () => {
    const m = await freshModules();
    const controller = new AbortController();
    controller.abort();
    await expect(m.runCatalogJob(downloadJob("live"), controller.signal)).rejects.toMatchObject({
      name: "AbortError",
    });
    expect(FakeWorker.created).toHaveLength(0);
  });

  it("stops an inline grouping at its next pause", async () => {
    vi.stubGlobal("Worker", undefined);
    const m = await freshModules();
    const controller = new AbortController();
    // Enough films that grouping them outlasts one slice of time.
    const films = rawCatalogue({ movies: 7001 }, 11).movies;
    const running = m.runCatalogJob(downloadJob("movies", films), controller.signal);
    controller.abort();
    await expect(running).rejects.toMatchObject({ name: "AbortError" });
  });
});
