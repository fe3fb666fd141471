// A list read as its body comes gives exactly what reading the whole body gives: the same
// slices, hash, text to save and groups, or the same failure.
import { describe, expect, it, vi } from "vitest";
import { performCatalogJob } from "./catalogJob";
import { textOfParts } from "./catalogText";
import type { JobOptions } from "./jobOptions";
import { listStreamer } from "./streamedList";
import { rawCatalogue } from "./testing/catalogues";
import { withTextServer } from "./testing/textServer";
import type { DownloadJob } from "./types";
import { fromWire } from "./wireText";

// Small slices, so that a small list spans many of them.
vi.mock("./constants", async (original) => ({
  ...(await original<typeof import("./constants")>()),
  SLICE_SIZE: 7,
}));

const raw = rawCatalogue({ live: 20, movies: 40, series: 30 }, 9);
const categories = {
  live: raw.liveCategories,
  movies: raw.movieCategories,
  series: raw.seriesCategories,
};

const job = (kind: DownloadJob["kind"], extra: Partial<DownloadJob>): DownloadJob => ({
  from: "download",
  kind,
  categories: structuredClone(categories[kind]),
  accountInfo: kind === "live" ? null : undefined,
  chunks: [],
  owner: { username: "user", password: "pass" },
  save: true,
  ...extra,
});

async function outcome(j: DownloadJob) {
  try {
    return await performCatalogJob(j);
  } catch (error) {
    return { failed: (error as Error).message };
  }
}

const odd = [1, null, "a, [b] {c}", [{ d: 1 }], { stream_id: "7", name: 8, category_ids: [3] }];
const films = raw.movies.map((f, i) => (i % 9 === 4 ? { ...f, name: `Amélie – l’été ${i}` } : f));
const series = [...raw.series, raw.series[3], { ...raw.series[5], name: " " }, "x"];

const bodies = [
  ["films", true, "movies", JSON.stringify(films)],
  [
    "films among other values",
    true,
    "movies",
    JSON.stringify([...odd, ...films.slice(0, 20), ...odd]),
  ],
  ["films written with spaces and line feeds", true, "movies", JSON.stringify(films, null, 2)],
  ["series with a repeated id and a blank name", true, "series", JSON.stringify(series)],
  ["live channels", true, "live", ` \n${JSON.stringify(raw.live)}\n `],
  [
    "films, one named with the password",
    true,
    "movies",
    JSON.stringify(films.map((f, i) => (i === 11 ? { ...f, name: "the pass word" } : f))),
  ],
  ["an empty list", true, "movies", " [ ] "],
  ["an empty series list", true, "series", "[]"],
  ["a list after a byte order mark", false, "movies", `\ufeff${JSON.stringify(films.slice(0, 9))}`],
  ["an object", false, "movies", '{"items":[{"stream_id":1}]}'],
  ["a number", false, "live", "42"],
  ["a list with a trailing comma", false, "movies", '[{"stream_id":1,"name":"a"},]'],
  ["a list cut short", false, "movies", JSON.stringify(films).slice(0, 5000)],
  ["a list with text after it", false, "movies", `${JSON.stringify(films.slice(0, 9))} x`],
  [
    "a list with a broken item",
    false,
    "movies",
    JSON.stringify(films).replace('"name":', '"name"'),
  ],
] as const;

describe("a list read as it comes", () => {
  it.each(bodies)("%s", async (_, streams, kind, text) => {
    // Read as it came, or left to the whole reading.
    const streamer = listStreamer(job(kind, {}));
    const bytes = new TextEncoder().encode(text);
    for (let at = 0; at < bytes.length; at += 5) streamer.push(bytes.subarray(at, at + 5));
    expect(streamer.end() !== undefined).toBe(streams);
    const whole = await outcome(job(kind, { chunks: [new TextEncoder().encode(text)] }));
    for (const piece of [3, 1000])
      await withTextServer(text, piece, async (base) => {
        expect(await outcome(job(kind, { bodyUrl: `${base}/text` }))).toEqual(whole);
      });
  });
});

/** The job as a worker runs it: what it delivers, and whether a slice came before the body's end. */
async function delivered(j: DownloadJob) {
  const parts: string[] = [];
  let raw: string | undefined;
  let bodyEnded = false;
  let early = false;
  const options: JobOptions = {
    deliver(slices, text) {
      for (const slice of slices) parts.push(fromWire(slice));
      if (slices.length > 0 && !bodyEnded) early = true;
      if (text) raw = textOfParts(text);
    },
    received: (_, done) => {
      if (done) bodyEnded = true;
    },
  };
  try {
    const result = await performCatalogJob(j, options);
    return { result, parts, raw, early };
  } catch (error) {
    return { failed: (error as Error).message };
  }
}

describe("slices sent while the body comes", () => {
  it.each(bodies)("%s", async (_, streams, kind, text) => {
    const whole = await outcome(job(kind, { chunks: [new TextEncoder().encode(text)] }));
    await withTextServer(text, 1000, async (base) => {
      for (const shown of [undefined, "another hash"]) {
        const got = await delivered(job(kind, { bodyUrl: `${base}/text`, shown }));
        if ("failed" in whole) {
          expect(got).toEqual(whole);
          continue;
        }
        if (!whole.changed || "failed" in got) throw new Error("expected a changed catalogue");
        const { slices, ...parcel } = whole.parcel;
        expect(got.parts).toEqual(slices);
        expect(got.raw).toEqual(whole.raw);
        expect(got.result).toEqual({ ...whole, raw: undefined, parcel: { ...parcel, slices: [] } });
        // Only a list of several slices, read as it came, with nothing shown to compare.
        expect(got.early).toBe(streams && slices.length > 1 && shown === undefined);
      }
    });
  });
});
