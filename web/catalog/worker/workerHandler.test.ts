import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { describe, expect, it, vi } from "vitest";
import { performCatalogJob } from "./catalogJob";
import { UNREADABLE_COPY } from "./constants";
import { bodyChunks, rawCatalogue } from "./testing/catalogues";
import type { CatalogJob, CatalogWorkerMessage, DownloadJob, HeldName } from "./types";
import { answerCatalogJob, blobInPieces, catalogWorkerScope } from "./workerHandler";
import { fromWire } from "./wireText";

// Small slices, so that a small catalogue still spans several of them.
vi.mock("./constants", async (original) => ({
  ...(await original<typeof import("./constants")>()),
  SLICE_SIZE: 100,
}));

const WAIT = { timeout: 15_000 };

const { movies: films, series } = rawCatalogue({ movies: 250, series: 120 });
const job = (extra: Partial<DownloadJob> = {}): DownloadJob => ({
  from: "download",
  kind: "movies",
  categories: [],
  chunks: bodyChunks(films),
  owner: { username: "user", password: "pass" },
  save: true,
  ...extra,
});

async function messages(
  j: CatalogJob,
  moved: unknown[] = [],
  held = new Map<HeldName, Blob>(),
): Promise<CatalogWorkerMessage[]> {
  const out: CatalogWorkerMessage[] = [];
  const orders = await answerCatalogJob(
    j,
    (m, transfer) => {
      out.push(m);
      moved.push(...(transfer ?? []));
    },
    held,
  );
  // As the page asks for them.
  orders?.();
  return out;
}

const ascii = (bytes: Uint8Array) => bytes.every((b) => b < 0x80);
const parsedWire = (bytes: Uint8Array) => JSON.parse(fromWire(bytes)) as unknown;

const shape = (m: CatalogWorkerMessage) => m.type;

describe("the worker's answers", () => {
  it("sends each slice, keeps the texts to save, sends the result without them, then the orders", async () => {
    const moved: unknown[] = [];
    const held = new Map<HeldName, Blob>();
    const sent = await messages(job(), moved, held);
    // The list goes before its orders are made; the groups to save hold them, so they come
    // after them too.
    expect(sent.map(shape)).toEqual(["part", "part", "part", "held", "done", "held", "orders"]);
    expect([sent[3], sent[5]]).toEqual([
      { type: "held", name: "raw" },
      { type: "held", name: "rawGroups" },
    ]);
    const end = sent[4] as Extract<CatalogWorkerMessage, { type: "done" }>;
    const inline = await performCatalogJob(job());
    if (!end.done.changed || !inline.changed) throw new Error("expected a change");
    expect(end.done.parcel.slices).toEqual([]);
    expect(end.done).not.toHaveProperty("raw");
    expect(end.done.later).toBe(true);
    expect(end.done.layout).toEqual(inline.layout);
    // The slices come as ASCII bytes in moved buffers, holding the same items.
    const parts = sent.slice(0, 3).map((m) => (m as { part: Uint8Array }).part);
    expect(parts.every(ascii)).toBe(true);
    expect(parts.every((p) => moved.includes(p.buffer))).toBe(true);
    expect(parts.map(parsedWire)).toEqual(inline.parcel.slices.map((t) => JSON.parse(t)));
    // The text to save stays here as a blob, and so do the groups to save beside it, with
    // the orders in them.
    expect(await held.get("raw")!.text()).toBe(inline.raw);
    expect(await held.get("rawGroups")!.text()).toBe(inline.rawGroups);
    expect(JSON.parse(inline.rawGroups!)).toHaveProperty("orders.name");
    expect(end.done.hash).toBe(inline.hash);
    const { keys, titles, ...arrays } = end.done.parcel.groups!;
    const expected = inline.parcel.groups!;
    expect(arrays).toEqual({
      group: expected.group,
      quality: expected.quality,
      hdr: expected.hdr,
      language: expected.language,
      years: expected.years,
    });
    expect(keys.map(parsedWire)).toEqual(expected.keys.map((t) => JSON.parse(t)));
    expect(titles!.map(parsedWire)).toEqual(expected.titles!.map((t) => JSON.parse(t)));
    // 250 films: their titles in three slices.
    expect(titles).toHaveLength(3);
    expect(moved).toContain(arrays.group.buffer);
    const { orders } = sent[6] as Extract<CatalogWorkerMessage, { type: "orders" }>;
    expect(orders).toEqual(expected.orders);
    expect(moved).toContain(orders!.name.buffer);
  });

  it.each([
    ["a saved copy without its groups", { from: "saved", kind: "movies", raw: "" } as CatalogJob],
    ["a download of series", job({ kind: "series", chunks: bodyChunks(series), save: false })],
  ])("sends the orders of %s after its end", async (_, j) => {
    if (j.from === "saved") {
      const made = await performCatalogJob(job());
      if (!made.changed) throw new Error("expected a change");
      j.raw = made.raw;
    }
    // The worker lets its job's body go.
    const inline = await performCatalogJob(structuredClone(j));
    if (!inline.changed) throw new Error("expected a change");
    const sent = await messages(j);
    expect(sent.slice(-2).map(shape)).toEqual(["done", "orders"]);
    expect((sent.at(-1) as { orders: unknown }).orders).toEqual(inline.parcel.groups!.orders);
  });

  it("sends no orders where there are none: live channels, an empty series list", async () => {
    const live = job({ kind: "live", chunks: bodyChunks(rawCatalogue({ live: 30 }).live) });
    const empty = job({ kind: "series", chunks: bodyChunks([]), save: false });
    for (const j of [live, empty]) {
      const sent = await messages(j);
      expect(sent.at(-1)).toMatchObject({ type: "done", done: { changed: true } });
      expect(sent.some((m) => m.type === "orders")).toBe(false);
      expect((sent.at(-1) as { done: object }).done).not.toHaveProperty("later");
    }
  });

  it("sends no raw text when none is wanted, and the hash alone when nothing changed", async () => {
    expect((await messages(job({ save: false }))).map(shape)).toEqual([
      "part",
      "part",
      "part",
      "done",
      "orders",
    ]);
    const { hash } = await performCatalogJob(job());
    expect(await messages(job({ shown: hash }))).toEqual([
      { type: "done", done: { changed: false, hash } },
    ]);
  });

  it("turns a failure into a last message with its text", async () => {
    expect(await messages({ from: "saved", kind: "series", raw: "{}" })).toEqual([
      { type: "failed", error: UNREADABLE_COPY },
    ]);
  });
});

describe("a worker after its job", () => {
  /** A worker's whole side, run here: what it posted, and whether it closed. */
  function scope(heldMs = 60_000) {
    const out: CatalogWorkerMessage[] = [];
    const state = { closed: false };
    const answer = catalogWorkerScope(
      (m) => out.push(m),
      () => (state.closed = true),
      heldMs,
    );
    const next = async (...types: string[]) => {
      await vi.waitFor(() => expect(out.some((m) => types.includes(m.type))).toBe(true), WAIT);
      return out.splice(0).find((m) => types.includes(m.type))!;
    };
    return { answer, state, next, out };
  }

  /** A server that keeps what is posted to it, or refuses with `refusal`. */
  async function withUploads(
    body: (url: string, got: string[]) => Promise<void>,
    refusal?: string,
  ) {
    const got: string[] = [];
    const server = createServer((req, res) => {
      let text = "";
      req.setEncoding("utf8");
      req.on("data", (c: string) => (text += c));
      req.on("end", () => {
        if (refusal) return res.writeHead(507).end(refusal);
        got.push(text);
        res.writeHead(204).end();
      });
    });
    await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
    try {
      await body(`http://127.0.0.1:${(server.address() as AddressInfo).port}/up`, got);
    } finally {
      await new Promise((ok) => server.close(ok));
    }
  }

  it("uploads a text where asked, sends one, and closes once none is left", async () => {
    const inline = await performCatalogJob(job());
    if (!inline.changed) throw new Error("expected a change");
    const { answer, state, next } = scope();
    answer(job());
    await next("done");
    await withUploads(async (url, got) => {
      answer({ type: "upload", name: "raw", url });
      expect(await next("uploaded")).toEqual({ type: "uploaded", name: "raw" });
      expect(got).toEqual([inline.raw]);
    });
    expect(state.closed).toBe(false);
    // The groups to save come with the orders, made once asked for.
    answer({ type: "orders" });
    await next("orders");
    expect(state.closed).toBe(false);
    answer({ type: "send", name: "rawGroups" });
    const sent = (await next("sent")) as { blob: Blob };
    expect(await sent.blob.text()).toBe(inline.rawGroups);
    expect(state.closed).toBe(true);
  });

  it("reports a refused upload, and has nothing for a text asked twice", async () => {
    const { answer, state, next, out } = scope();
    answer(job());
    await next("done");
    await withUploads(async (url) => {
      answer({ type: "upload", name: "raw", url });
      expect(await next("uploaded")).toEqual({ type: "uploaded", name: "raw", error: "disk full" });
    }, "disk full");
    answer({ type: "send", name: "raw" });
    expect(await next("sent")).toEqual({ type: "sent", name: "raw" });
    answer({ type: "orders" });
    await next("orders");
    // Asked twice, they are made once.
    answer({ type: "orders" });
    answer({ type: "release", name: "rawGroups" });
    await vi.waitFor(() => expect(state.closed).toBe(true), WAIT);
    expect(out.filter((m) => m.type === "orders")).toEqual([]);
  });

  it.each([
    ["texts", job()],
    ["orders", job({ save: false })],
  ])("lets %s nobody asked for go in time, and says so", async (_, j) => {
    const { answer, state, next } = scope(50);
    answer(j);
    await next("done");
    expect(state.closed).toBe(false);
    expect(await next("expired", "orders")).toEqual({ type: "expired" });
    expect(state.closed).toBe(true);
  });

  it.each([
    ["keeps nothing, once asked for the orders", job({ save: false }), true],
    ["fails", { from: "saved", kind: "series", raw: "{}" } as CatalogJob, false],
    ["has no orders", job({ kind: "live", save: false }), false],
  ])("closes as soon as it answered a job that %s", async (_, j, asks) => {
    const { answer, state, next } = scope();
    answer(j);
    await next("done", "failed");
    if (asks) {
      expect(state.closed).toBe(false);
      answer({ type: "orders" });
      await next("orders");
    }
    await vi.waitFor(() => expect(state.closed).toBe(true), WAIT);
  });
});

describe("the text to save as a blob", () => {
  it("holds every part in order, however the parts fall into pieces", async () => {
    const sizes: [number, number][] = [
      [1_500_000, 97],
      [10, 44],
      [1_500_000, 98],
      [3_000_000, 99],
      [1, 93],
    ];
    const blob = blobInPieces(sizes.map(([size, fill]) => new Uint8Array(size).fill(fill)));
    expect(blob.type).toBe("text/plain; charset=utf-8");
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const runs: [number, number][] = [];
    for (const b of bytes) {
      const last = runs.at(-1);
      if (last && last[1] === b) last[0]++;
      else runs.push([1, b]);
    }
    expect(runs).toEqual(sizes);
  });
});
