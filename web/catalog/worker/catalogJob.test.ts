import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { describe, expect, it } from "vitest";
import { catalogHash, savedCopyHash } from "../cache/catalogHash";
import { REQUEST_FAILED, UNEXPECTED_ANSWER } from "../xtream/errors";
import { performCatalogJob } from "./catalogJob";
import { UNREADABLE_COPY } from "./constants";
import { bodyChunks, rawCatalogue } from "./testing/catalogues";
import { withTextServer } from "./testing/textServer";
import type { CatalogJob, DownloadJob } from "./types";
import { parcelReader } from "./unpackParcel";

const owner = { username: "jo", password: "s3cret" };
const encode = (text: string) => [new TextEncoder().encode(text)];

const download = (kind: DownloadJob["kind"], body: unknown, extra: Partial<DownloadJob> = {}) =>
  ({
    from: "download",
    kind,
    categories: [],
    chunks: bodyChunks(body),
    owner,
    save: true,
    ...extra,
  }) satisfies DownloadJob;

async function failure(job: CatalogJob): Promise<string> {
  try {
    await performCatalogJob(job);
  } catch (error) {
    return (error as Error).message;
  }
  throw new Error("expected the job to fail");
}

describe("jobs that fail", () => {
  const copy = (value: unknown) => JSON.stringify(value);
  it.each([
    [
      "a live copy offered as films",
      { from: "saved", kind: "movies", raw: copy({ kind: "live", categories: [], items: [] }) },
      UNREADABLE_COPY,
    ],
    ["a copy that is a list", { from: "saved", kind: "live", raw: "[]" }, UNREADABLE_COPY],
    [
      "a copy without item list",
      { from: "saved", kind: "live", raw: copy({ kind: "live", categories: [], items: {} }) },
      UNREADABLE_COPY,
    ],
    [
      "a copy whose series have no id",
      {
        from: "saved",
        kind: "series",
        raw: copy({ kind: "series", categories: [], items: [{ name: "X" }] }),
      },
      UNREADABLE_COPY,
    ],
    [
      "a download that is an object",
      { ...download("movies", {}), chunks: encode('{"user_info":{}}') },
      UNEXPECTED_ANSWER,
    ],
  ] as [string, CatalogJob, string][])("%s", async (_, job, message) => {
    expect(await failure(job)).toBe(message);
  });

  it.each([
    ["a copy", { from: "saved", kind: "live", raw: "{oops" } as CatalogJob],
    ["a download", { ...download("live", []), chunks: encode("<html>502</html>") }],
    ["an empty download", { ...download("live", []), chunks: [] }],
  ])("%s that is not JSON fails with the parser's own message", async (_, job) => {
    const message = await failure(job);
    let expected = "";
    try {
      JSON.parse(
        new TextDecoder().decode(
          job.from === "download" ? job.chunks[0] : encode(job.raw as string)[0],
        ),
      );
    } catch (error) {
      expected = (error as Error).message;
    }
    expect(message).toBe(expected);
  });
});

describe("downloads", () => {
  const raw = rawCatalogue({ live: 40 });
  const streams: Record<string, unknown>[] = raw.live.map((s) => ({
    ...s,
    direct_source: `http://x.test/live/jo/s3cret/${String(s.stream_id)}.ts`,
  }));

  it("saves a credential-free text, hashes it, and marks what redaction removed", async () => {
    const result = await performCatalogJob(download("live", streams, { accountInfo: null }));
    if (!result.changed) throw new Error("expected a change");
    expect(result.raw).toBeDefined();
    expect(result.raw!.includes("s3cret")).toBe(false);
    expect(result.redacted).toBe(true);
    expect(result.hash).toBe(catalogHash(result.raw!));
    // What goes on screen keeps every field.
    const { data } = await parcelReader().finish(result.parcel, () => Promise.resolve());
    expect(data.items.every((s) => "direct_source" in s)).toBe(true);
    expect(data).toMatchObject({ kind: "live", accountInfo: null });
  });

  it("answers with the hash alone when the text equals the data on screen, even with other credentials inside", async () => {
    const first = await performCatalogJob(download("live", streams));
    // The same channels, their addresses now carrying the credentials another way.
    const moved = streams.map((s) => ({
      ...s,
      direct_source: `http://y.test/play?username=jo&id=${String(s.stream_id)}`,
    }));
    const again = await performCatalogJob(download("live", moved, { shown: first.hash }));
    expect(again).toEqual({ changed: false, hash: first.hash });
    const other = await performCatalogJob(
      download("live", streams.slice(1), { shown: first.hash }),
    );
    expect(other.changed).toBe(true);
  });

  it("leaves the text out when none is wanted", async () => {
    const result = await performCatalogJob(
      download("movies", rawCatalogue({ movies: 5 }).movies, { save: false }),
    );
    expect(result).not.toHaveProperty("raw");
    expect(result.changed && result.parcel.groups).toBeTruthy();
  });

  it("reads series with the series reader and groups them", async () => {
    const list = rawCatalogue({ series: 12 }).series;
    const result = await performCatalogJob(download("series", [...list, { name: "no id" }]));
    if (!result.changed) throw new Error("expected a change");
    const { data, groups } = await parcelReader().finish(result.parcel, () => Promise.resolve());
    expect(data.items).toHaveLength(12);
    expect(groups).toBeDefined();
  });
});

describe("a body read from its address", () => {
  const list = rawCatalogue({ movies: 40 }).movies;
  const text = JSON.stringify(list);

  it("gives what the same bytes give, reporting what has come", async () => {
    await withTextServer(text, 4096, async (base) => {
      const received: [number, boolean][] = [];
      const job = { ...download("movies", []), chunks: [], bodyUrl: `${base}/text` };
      const result = await performCatalogJob(job, {
        received: (bytes, done) => received.push([bytes, done]),
      });
      expect(result).toEqual(await performCatalogJob(download("movies", list)));
      const bytes = new TextEncoder().encode(text).length;
      expect(received.at(-1)).toEqual([bytes, true]);
      expect(received.slice(0, -1).every(([n, done]) => !done && n <= bytes)).toBe(true);
    });
  });

  it.each([
    ["a used-up address", "/gone", undefined],
    ["a body that stops coming", "/stall", 100],
  ])("fails like a failed request for %s", async (_, path, timeoutMs) => {
    await withTextServer(text, 4096, async (base) => {
      const job = { ...download("movies", []), chunks: [], bodyUrl: base + path, timeoutMs };
      expect(await failure(job)).toBe(REQUEST_FAILED);
    });
  });
});

describe("saved copies", () => {
  it("reads back what a download saved, with the same hash unless the copy is marked", async () => {
    const list = rawCatalogue({ movies: 30 }).movies;
    const downloaded = await performCatalogJob(download("movies", list));
    if (!downloaded.changed) throw new Error("expected a change");
    const saved = await performCatalogJob({ from: "saved", kind: "movies", raw: downloaded.raw! });
    expect(saved.hash).toBe(downloaded.hash);
    const marked = await performCatalogJob({
      from: "saved",
      kind: "movies",
      raw: downloaded.raw!,
      redacted: true,
    });
    expect(marked.hash).toBe(savedCopyHash(downloaded.raw!, true));
    expect(marked.hash).not.toBe(downloaded.hash);
    if (!saved.changed) throw new Error("expected a change");
    expect(saved.parcel.slices).toEqual(downloaded.parcel.slices);
    expect(saved.parcel.groups).toEqual(downloaded.parcel.groups);
  });

  it("reads the same copy as a text, as bytes, as a blob or streamed from its address", async () => {
    const list = rawCatalogue({ series: 20 }).series;
    const downloaded = await performCatalogJob(download("series", list));
    if (!downloaded.changed) throw new Error("expected a change");
    const text = downloaded.raw!;
    await withTextServer(text, 997, async (base) => {
      const expected = await performCatalogJob({ from: "saved", kind: "series", raw: text });
      for (const job of [
        { raw: new TextEncoder().encode(text) },
        { raw: new Blob([text]) },
        { bodyUrl: `${base}/text` },
      ])
        expect(await performCatalogJob({ from: "saved", kind: "series", ...job })).toEqual(
          expected,
        );
      // A used-up or expired address, or no text at all, is an unreadable copy.
      expect(await failure({ from: "saved", kind: "series", bodyUrl: `${base}/gone` })).toBe(
        UNREADABLE_COPY,
      );
      expect(await failure({ from: "saved", kind: "series" })).toBe(UNREADABLE_COPY);
    });
  });

  it.each([
    [
      "an older copy in plain UTF-8",
      { stream_id: 1, name: "Amélie – l’été 🎬", category_id: "2" },
      { stream_id: 1, name: "Amélie – l’été 🎬", category_id: "2" },
    ],
    [
      "a copy whose items are not yet normal",
      { stream_id: "12", name: 7, category_ids: [4], tmdb: 55 },
      { stream_id: 12, name: "7", category_id: "4", category_ids: [4], tmdb: "55" },
    ],
  ])("%s gives slices written anew, in wire form", async (_, item, expected) => {
    const text = JSON.stringify({ kind: "movies", categories: [], items: [item, { ...item }] });
    const result = await performCatalogJob({ from: "saved", kind: "movies", raw: text });
    if (!result.changed) throw new Error("expected a change");
    expect(result.hash).toBe(catalogHash(text));
    const [slice] = result.parcel.slices;
    expect([...slice].every((c) => c.charCodeAt(0) < 0x80)).toBe(true);
    expect(JSON.parse(slice)).toEqual([expected, expected]);
  });

  it("stops reading a copy from its address once it is found unreadable", async () => {
    const PIECES = 1000;
    let sent = 0;
    let served: () => void = () => {};
    const over = new Promise<void>((ok) => (served = ok));
    const server = createServer(async (_, res) => {
      res.writeHead(200);
      res.write("[");
      for (; sent < PIECES && !res.destroyed; sent++) {
        res.write(`{"n":${sent}},`);
        await new Promise((ok) => setTimeout(ok, 1));
      }
      res.end("{}]");
      served();
    });
    await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
    try {
      const bodyUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
      expect(await failure({ from: "saved", kind: "live", bodyUrl })).toBe(UNREADABLE_COPY);
      await over;
      expect(sent).toBeLessThan(PIECES);
    } finally {
      server.closeAllConnections();
      await new Promise((ok) => server.close(ok));
    }
  });

  it("drops account details that do not look like ours", async () => {
    const raw = JSON.stringify({ kind: "live", accountInfo: "admin", categories: [], items: [] });
    const result = await performCatalogJob({ from: "saved", kind: "live", raw });
    expect(result.changed && result.parcel.accountInfo).toBeNull();
  });
});

describe("version groups saved beside a copy", () => {
  const films = rawCatalogue({ movies: 40 }).movies;
  async function savedDownload(kind: "movies" | "series", list: unknown[]) {
    const downloaded = await performCatalogJob(download(kind, list));
    if (!downloaded.changed || downloaded.rawGroups === undefined)
      throw new Error("expected groups to save");
    return {
      raw: downloaded.raw!,
      groups: downloaded.rawGroups,
      layout: downloaded.layout!,
      downloaded,
    };
  }

  it.each(["movies", "series"] as const)(
    "stand for the grouping of the %s they were made for",
    async (kind) => {
      const list = kind === "movies" ? films : rawCatalogue({ series: 30 }).series;
      const { raw, groups, layout, downloaded } = await savedDownload(kind, list);
      const full = await performCatalogJob({ from: "saved", kind, raw });
      const trusted = await performCatalogJob({
        from: "saved",
        kind,
        raw,
        groups: { raw: groups, layout },
      });
      expect(trusted).toEqual(full);
      if (!trusted.changed || !downloaded.changed) throw new Error("expected a change");
      expect(trusted.parcel.groups).toEqual(downloaded.parcel.groups);
      // However the bytes fall into pieces.
      for (const piece of [7, 997])
        await withTextServer(raw, piece, async (base) => {
          const job = { from: "saved", kind, bodyUrl: `${base}/text` } as const;
          expect(await performCatalogJob({ ...job, groups: { raw: groups, layout } })).toEqual(
            full,
          );
        });
    },
  );

  const edit = (text: string, change: (value: Record<string, unknown>) => void) => {
    const value = JSON.parse(text) as Record<string, unknown>;
    change(value);
    return JSON.stringify(value);
  };

  type Saved = Awaited<ReturnType<typeof savedDownload>>;
  const withLayout = (change: (l: Saved["layout"]) => void) => (s: Saved) => {
    const layout = structuredClone(s.layout);
    change(layout);
    return { ...s, layout };
  };
  const withGroups = (damage: (g: string) => string | Promise<string>) => async (s: Saved) => ({
    ...s,
    groups: await damage(s.groups),
  });
  it.each([
    [
      "made for another copy",
      withGroups(async () => (await savedDownload("movies", films.slice(1))).groups),
    ],
    ["cut short", withGroups((g) => g.slice(0, g.length - 40))],
    [
      "with a quality out of range",
      withGroups((g) => edit(g, (v) => ((v.quality as number[])[3] = 9))),
    ],
    [
      "naming a group that has no key",
      withGroups((g) => edit(g, (v) => ((v.group as number[])[0] = 1e6))),
    ],
    ["one title short", withGroups((g) => edit(g, (v) => (v.titles as string[][])[0].pop()))],
    ["without years", withGroups((g) => edit(g, (v) => delete v.years))],
    [
      "with an order naming one film twice",
      withGroups((g) =>
        edit(g, (v) => {
          const name = (v.orders as { name: number[] }).name;
          name[1] = name[0];
        }),
      ),
    ],
    [
      "with an order one film short",
      withGroups((g) => edit(g, (v) => (v.orders as { rating: number[] }).rating.pop())),
    ],
    ["with a layout one byte off", withLayout((l) => (l.slices[0] -= 1))],
    ["with a layout of one slice too many", withLayout((l) => l.slices.push(5))],
    ["with a head one byte off", withLayout((l) => (l.head += 1))],
    [
      "beside a copy changed since",
      async (s: Saved) => ({ ...s, raw: s.raw.replace('"name":"', '"name":"x') }),
    ],
  ])("make the copy unreadable when %s", async (_, damage) => {
    const { raw, groups, layout } = await damage(await savedDownload("movies", films));
    const job: CatalogJob = { from: "saved", kind: "movies", raw, groups: { raw: groups, layout } };
    expect(await failure(job)).toBe(UNREADABLE_COPY);
    const gone = { bodyUrl: "http://127.0.0.1:9/gone", layout };
    expect(await failure({ ...job, groups: gone })).toBe(UNREADABLE_COPY);
  });

  it("stand without the orders, as older copies were saved", async () => {
    const { raw, groups, layout } = await savedDownload("movies", films);
    const older = edit(groups, (v) => delete v.orders);
    const read = await performCatalogJob({
      from: "saved",
      kind: "movies",
      raw,
      groups: { raw: older, layout },
    });
    const full = await performCatalogJob({ from: "saved", kind: "movies", raw });
    if (!read.changed || !full.changed) throw new Error("expected a change");
    expect(read.parcel.groups?.orders).toBeUndefined();
    const { orders, ...rest } = full.parcel.groups!;
    expect(orders).toBeDefined();
    expect(read.parcel.groups).toEqual(rest);
  });

  it("are left aside without a layout, for a redacted copy and for live channels", async () => {
    const { raw, groups } = await savedDownload("movies", films);
    const full = await performCatalogJob({ from: "saved", kind: "movies", raw });
    const noLayout = { raw: groups, layout: { head: -1, slices: [] } };
    expect(
      await performCatalogJob({ from: "saved", kind: "movies", raw, groups: noLayout }),
    ).toEqual(full);
    const marked = { from: "saved", kind: "movies", raw, redacted: true } as const;
    const damaged = { raw: groups.slice(0, 10), layout: { head: 1, slices: [] } };
    expect(await performCatalogJob({ ...marked, groups: damaged })).toEqual(
      await performCatalogJob(marked),
    );
    const live = await performCatalogJob(download("live", rawCatalogue({ live: 10 }).live));
    if (!live.changed) throw new Error("expected a change");
    expect(live.rawGroups).toBeUndefined();
    const liveCopy = { from: "saved", kind: "live", raw: live.raw! } as const;
    expect(await performCatalogJob({ ...liveCopy, groups: damaged })).toEqual(
      await performCatalogJob(liveCopy),
    );
  });

  it("are not written for a copy from which redaction removed texts", async () => {
    const named = films.map((f, i) => (i === 2 ? { ...f, name: "s3cret cut" } : f));
    const downloaded = await performCatalogJob(download("movies", named));
    expect(downloaded.changed && downloaded.redacted).toBe(true);
    expect(downloaded.changed && downloaded.rawGroups).toBeUndefined();
  });
});
