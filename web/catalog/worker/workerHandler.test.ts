import { describe, expect, it } from "vitest";
import { performCatalogJob } from "./catalogJob";
import { UNREADABLE_COPY } from "./constants";
import { bodyChunks, rawCatalogue } from "./testing/catalogues";
import type { CatalogJob, CatalogWorkerMessage, DownloadJob } from "./types";
import { answerCatalogJob } from "./workerHandler";

const films = rawCatalogue({ movies: 6500 }).movies;
const job = (extra: Partial<DownloadJob> = {}): DownloadJob => ({
  from: "download",
  kind: "movies",
  categories: [],
  chunks: bodyChunks(films),
  owner: { username: "user", password: "pass" },
  save: true,
  ...extra,
});

async function messages(j: CatalogJob): Promise<CatalogWorkerMessage[]> {
  const out: CatalogWorkerMessage[] = [];
  await answerCatalogJob(j, (m) => out.push(m));
  return out;
}

const shape = (m: CatalogWorkerMessage) => Object.keys(m).join("+");

describe("the worker's answers", () => {
  it("sends each slice, then the raw text, then the result without them", async () => {
    const sent = await messages(job());
    expect(sent.map(shape)).toEqual(["part", "part", "part", "raw", "ok+done"]);
    const end = sent[4] as Extract<CatalogWorkerMessage, { done: unknown }>;
    const inline = await performCatalogJob(job());
    if (!end.done.changed || !inline.changed) throw new Error("expected a change");
    expect(end.done.parcel.slices).toEqual([]);
    expect(end.done).not.toHaveProperty("raw");
    expect(sent.slice(0, 3).map((m) => (m as { part: string }).part)).toEqual(inline.parcel.slices);
    expect((sent[3] as { raw: string }).raw).toBe(inline.raw);
    expect(end.done.hash).toBe(inline.hash);
    expect(end.done.parcel.groups).toEqual(inline.parcel.groups);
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
