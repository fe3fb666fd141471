import { describe, expect, it, vi } from "vitest";
import { performCatalogJob } from "./catalogJob";
import { UNREADABLE_COPY } from "./constants";
import { bodyChunks, rawCatalogue } from "./testing/catalogues";
import type { CatalogJob, CatalogWorkerMessage, DownloadJob } from "./types";
import { answerCatalogJob, blobInPieces } from "./workerHandler";
import { fromWire } from "./wireText";

// Small slices, so that a small catalogue still spans several of them.
vi.mock("./constants", async (original) => ({
  ...(await original<typeof import("./constants")>()),
  SLICE_SIZE: 100,
}));

const films = rawCatalogue({ movies: 250 }).movies;
const job = (extra: Partial<DownloadJob> = {}): DownloadJob => ({
  from: "download",
  kind: "movies",
  categories: [],
  chunks: bodyChunks(films),
  owner: { username: "user", password: "pass" },
  save: true,
  ...extra,
});

async function messages(j: CatalogJob, moved: unknown[] = []): Promise<CatalogWorkerMessage[]> {
  const out: CatalogWorkerMessage[] = [];
  await answerCatalogJob(j, (m, transfer) => {
    out.push(m);
    moved.push(...(transfer ?? []));
  });
  return out;
}

const ascii = (bytes: Uint8Array) => bytes.every((b) => b < 0x80);
const parsedWire = (bytes: Uint8Array) => JSON.parse(fromWire(bytes)) as unknown;

const shape = (m: CatalogWorkerMessage) => Object.keys(m).join("+");

describe("the worker's answers", () => {
  it("sends each slice, then the raw text, then the result without them", async () => {
    const moved: unknown[] = [];
    const sent = await messages(job(), moved);
    expect(sent.map(shape)).toEqual(["part", "part", "part", "raw", "rawGroups", "ok+done"]);
    const end = sent[5] as Extract<CatalogWorkerMessage, { done: unknown }>;
    const inline = await performCatalogJob(job());
    if (!end.done.changed || !inline.changed) throw new Error("expected a change");
    expect(end.done.parcel.slices).toEqual([]);
    expect(end.done).not.toHaveProperty("raw");
    // The slices come as ASCII bytes in moved buffers, holding the same items.
    const parts = sent.slice(0, 3).map((m) => (m as { part: Uint8Array }).part);
    expect(parts.every(ascii)).toBe(true);
    expect(parts.every((p) => moved.includes(p.buffer))).toBe(true);
    expect(parts.map(parsedWire)).toEqual(inline.parcel.slices.map((t) => JSON.parse(t)));
    // The text to save comes as a blob.
    const blob = (sent[3] as { raw: Blob }).raw;
    expect(blob).toBeInstanceOf(Blob);
    expect(await blob.text()).toBe(inline.raw);
    // And so do the groups to save beside it.
    const groups = (sent[4] as { rawGroups: Blob }).rawGroups;
    expect(await groups.text()).toBe(inline.rawGroups);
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
  });

  it("sends no raw text when none is wanted, and the hash alone when nothing changed", async () => {
    expect((await messages(job({ save: false }))).map(shape)).toEqual([
      "part",
      "part",
      "part",
      "ok+done",
    ]);
    const { hash } = await performCatalogJob(job());
    expect(await messages(job({ shown: hash }))).toEqual([
      { ok: true, done: { changed: false, hash } },
    ]);
  });

  it("turns a failure into a last message with its text", async () => {
    expect(await messages({ from: "saved", kind: "series", raw: "{}" })).toEqual([
      { ok: false, error: UNREADABLE_COPY },
    ]);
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
