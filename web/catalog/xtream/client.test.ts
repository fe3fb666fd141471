import { readFileSync } from "node:fs";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startProvider, type FaultRecord, type Provider } from "../../../tools/provider/index.js";
import type { TransferProgress } from "../types";
import { decodeChunks } from "./body";
import { XtreamClient, type XtreamClientOptions } from "./client";
import { ACCOUNT_REFUSED, REQUEST_FAILED, UNEXPECTED_ANSWER } from "./errors";
import { normalizeStreams, parseSeriesList } from "./lists";

const sample = (name: string) =>
  JSON.parse(readFileSync(new URL(`./testdata/${name}`, import.meta.url), "utf8"));

let provider: Provider;
beforeAll(async () => {
  provider = await startProvider({ live: 400, movies: 300, series: 40, seed: 7 });
});
afterAll(() => provider.close());
afterEach(() => {
  provider.setFaults(null);
});

// Generous limits for the ordinary cases (shared machines are slow); the time-limit cases
// pass short ones of their own.
const limits = { short: 10_000, long: 20_000 };
const client = (base = provider.url, options: XtreamClientOptions = {}) =>
  new XtreamClient(base, provider.username, provider.password, { fetch, limits, ...options });

async function failure(promise: Promise<unknown>): Promise<Error> {
  try {
    await promise;
  } catch (error) {
    return error as Error;
  }
  throw new Error("expected a failure");
}

describe("requests against the provider", () => {
  it("checks the account", async () => {
    const info = await client().getAccountInfo();
    expect(info).toMatchObject({
      status: "Active",
      max_connections: "1",
      timezone: "Europe/Paris",
    });
    const wrong = new XtreamClient(provider.url, provider.username, "nope", { fetch });
    expect((await failure(wrong.getAccountInfo())).message).toBe(ACCOUNT_REFUSED);
  });

  it("reads the three category lists with text ids", async () => {
    const c = client();
    for (const list of [
      await c.getLiveCategories(),
      await c.getMovieCategories(),
      await c.getSeriesCategories(),
    ]) {
      expect(list.length).toBeGreaterThan(1);
      for (const category of list) expect(category.category_id).toMatch(/^[0-9]+$/);
    }
  });

  it("downloads a big list as raw chunks with progress", async () => {
    const progress: TransferProgress[] = [];
    const chunks = await client().fetchBytes("get_live_streams", undefined, (p) =>
      progress.push(p),
    );
    const items = normalizeStreams(JSON.parse(decodeChunks(chunks)));
    expect(items).toHaveLength(400);
    // The provider sends some ids as digit text.
    expect(items.every((item) => typeof item.stream_id === "number")).toBe(true);
    const received = chunks.reduce((n, c) => n + c.byteLength, 0);
    expect(progress[0]).toEqual({ phase: "downloading", received: 0, total: received });
    expect(progress.at(-1)).toEqual({ phase: "processing", received });
  });

  it("reports no total without a length", async () => {
    provider.setFaults({ noLength: true });
    const progress: TransferProgress[] = [];
    await client().fetchBytes("get_series", undefined, (p) => progress.push(p));
    expect(progress.every((p) => p.total === undefined)).toBe(true);
  });

  it("reads series and film details and the guide", async () => {
    const c = client();
    const series = await c.getSeriesInfo(3);
    expect(series.seasons.length).toBeGreaterThan(0);
    for (const season of series.seasons)
      for (const e of season.episodes) expect(e.extension).toMatch(/^[a-z0-9]+$/);
    const film = await c.getVodInfo(1_000_002);
    expect(film.poster).toMatch(/^http:\/\/127\.0\.0\.1/);
    const epg = await c.getEpg(5, 4);
    expect(epg.channel_id).toBe("5");
    expect(epg.events).toHaveLength(4);
    expect(epg.events[0].title).not.toBe("");
    const archive = await c.getArchive(5);
    expect(archive.length).toBeGreaterThan(epg.events.length);
  });

  it("reads the public samples served over HTTP", async () => {
    const c = client();
    provider.setAnswer("get_series_info", sample("show.json"));
    provider.setAnswer("get_series", sample("shows.json"));
    try {
      expect((await c.getSeriesInfo(1)).seasons[0].episodes).toHaveLength(2);
      expect(
        parseSeriesList(JSON.parse(decodeChunks(await c.fetchBytes("get_series")))).length,
      ).toBe(sample("shows.json").length);
    } finally {
      provider.setAnswer("get_series_info", undefined);
      provider.setAnswer("get_series", undefined);
    }
  });

  it("refuses a list answered with something else", async () => {
    provider.setAnswer("get_live_categories", { user_info: { auth: 0 } });
    try {
      expect((await failure(client().getLiveCategories())).message).toBe(UNEXPECTED_ANSWER);
    } finally {
      provider.setAnswer("get_live_categories", undefined);
    }
  });
});

describe("failures", () => {
  const cases: [string, FaultRecord][] = [
    ["401", { status: 401 }],
    ["403", { status: 403 }],
    ["404", { status: 404 }],
    ["500", { status: 500 }],
    ["503", { status: 503 }],
    ["invalid JSON", { invalidJson: true }],
    ["a truncated body", { truncate: true }],
    ["a truncated chunked body", { truncate: true, noLength: true }],
    ["a reset before answering", { reset: true }],
    ["a reset inside the body", { reset: 100 }],
    ["a stall after the headers", { stall: true }],
    ["a stall inside the body", { stall: 50 }],
  ];

  it.each(cases)("%s gives the generic text", async (_name, fault) => {
    provider.setFaults(fault);
    const c = client(provider.url, { limits: { short: 600, long: 1200 } });
    const requests: Promise<unknown>[] = [c.getMovieCategories(), c.getVodInfo(1_000_000)];
    // The big lists are not parsed here: invalid JSON reaches the catalogue job.
    if (!fault.invalidJson) requests.push(c.fetchBytes("get_vod_streams"));
    const errors = await Promise.all(requests.map(failure));
    expect(errors.map((e) => e.message)).toEqual(requests.map(() => REQUEST_FAILED));
  });

  it("a stall fails a short request at its limit and a long one at its own", async () => {
    provider.setFaults({ stall: 50 });
    const fast = new XtreamClient(provider.url, provider.username, provider.password, {
      fetch,
      limits: { short: 300, long: 900 },
    });
    expect((await failure(fast.getLiveCategories())).message).toBe(REQUEST_FAILED);
    expect((await failure(fast.fetchBytes("get_live_streams"))).message).toBe(REQUEST_FAILED);
  });

  it("a slow body fails a short request but not a long download", async () => {
    // About 1.5 s of body: beyond the short limit, well within the long one.
    provider.setFaults({ trickle: 150, trickleBytes: 16 * 1024 });
    const c = client(provider.url, { limits: { short: 500, long: 20_000 } });
    expect(
      (
        await failure(
          c.request("get_live_streams", undefined, undefined, false, (r) => r.arrayBuffer()),
        )
      ).message,
    ).toBe(REQUEST_FAILED);
    const chunks = await c.fetchBytes("get_live_streams");
    expect(JSON.parse(decodeChunks(chunks))).toHaveLength(400);
  });

  it("never passes the status on", async () => {
    const error = await failure(client(`${provider.url}/fault/status=404`).getLiveCategories());
    expect(error.message).toBe(REQUEST_FAILED);
    expect(error.message).not.toMatch(/404/);
  });

  it("a server that is not there gives the generic text", async () => {
    const closed = await startProvider();
    const address = closed.url;
    await closed.close();
    expect((await failure(client(address).getAccountInfo())).message).toBe(REQUEST_FAILED);
  });

  it("the default transport is the native bridge, which fails outside the program", async () => {
    const c = new XtreamClient(provider.url, provider.username, provider.password);
    const before = provider.requests.length;
    expect((await failure(c.getAccountInfo())).message).toBe(REQUEST_FAILED);
    expect(provider.requests.length).toBe(before);
  });
});

describe("cancelling", () => {
  it("an aborted caller gets the abort error, also from a stalled body", async () => {
    provider.setFaults({ stall: 50 });
    const controller = new AbortController();
    const pending = client(provider.url, { limits: { short: 10_000, long: 10_000 } }).fetchBytes(
      "get_live_streams",
      controller.signal,
    );
    setTimeout(() => controller.abort(), 100);
    const error = await failure(pending);
    expect([error.name, error.message]).toEqual(["AbortError", "Aborted"]);
  });

  it("an already aborted signal fails at once without a request", async () => {
    const before = provider.requests.length;
    const error = await failure(client().getLiveCategories(AbortSignal.abort()));
    expect([error.name, error.message]).toEqual(["AbortError", "Aborted"]);
    expect(provider.requests.length).toBe(before);
  });

  it("cancelling one request leaves the others alone", async () => {
    provider.setFaults({ delay: 150 });
    const controller = new AbortController();
    const c = client(provider.url, { limits: { short: 5000, long: 5000 } });
    const cancelled = c.getLiveCategories(controller.signal);
    const kept = c.getMovieCategories();
    controller.abort();
    expect((await failure(cancelled)).name).toBe("AbortError");
    expect((await kept).length).toBeGreaterThan(0);
  });
});
