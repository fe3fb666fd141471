import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  createCatalogue,
  GUIDE_PAST_DAYS,
  guideStyle,
  schedule,
  startProvider,
  type Provider,
} from "../../../tools/provider/index.js";
import { parseEpgListings } from "./guide";

const ZONE = "America/New_York";
const DAY = 86_400;
// Noon in New York on the day clocks go forward (2 March → 3 March has 23 hours).
const SPRING = Date.parse("2026-03-08T12:00:00-04:00") / 1000;

type Listing = Record<string, unknown>;
const zoned = new Intl.DateTimeFormat("sv-SE", {
  timeZone: ZONE,
  year: "numeric",
  month: "2-digit",
  day: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
  second: "2-digit",
  hourCycle: "h23",
});
const nyText = (seconds: number) => zoned.format(new Date(seconds * 1000));

describe("the provider's guide", () => {
  let provider: Provider;
  let clock = SPRING;
  beforeAll(async () => {
    provider = await startProvider({
      live: 40,
      movies: 60,
      series: 20,
      seed: 4,
      timezone: ZONE,
      now: () => clock,
    });
  });
  afterAll(() => provider.close());

  const api = async (query: string): Promise<Record<string, unknown>> =>
    (await fetch(`${provider.url}/player_api.php?username=user&password=pass${query}`)).json();
  const table = async (id: number) =>
    (await api(`&action=get_simple_data_table&stream_id=${id}`)).epg_listings as Listing[];
  const n = (v: unknown) => Number(v);
  const stopOf = (e: Listing) => n(e.stop_timestamp ?? e.end_timestamp);
  const index = (pred: (s: ReturnType<typeof guideStyle>, i: number) => boolean) =>
    Array.from({ length: 40 }, (_, i) => i).find((i) => pred(guideStyle(i), i))!;
  let archived = 0;
  beforeAll(() => {
    archived = index((s, i) => !s.none && Number(provider.catalogue.liveStream(i).tv_archive) > 0);
  });

  it("keeps one schedule in absolute time: overlapping windows agree", async () => {
    const id = archived + 1;
    clock = SPRING;
    const first = await table(id);
    clock = SPRING + 5 * 3600 + 17;
    const later = await table(id);
    const short = (await api(`&action=get_short_epg&stream_id=${id}&limit=4`))
      .epg_listings as Listing[];
    clock = SPRING;
    const byId = new Map(first.map((e) => [e.id, e]));
    const shared = later.filter((e) => byId.has(e.id));
    expect(shared.length).toBeGreaterThan(10);
    for (const e of shared) {
      const a = byId.get(e.id)!;
      expect([e.start_timestamp, stopOf(e), e.title]).toEqual([
        a.start_timestamp,
        stopOf(a),
        a.title,
      ]);
    }
    // The short guide is the running programme and the next ones of the same schedule.
    expect(short).toHaveLength(4);
    expect(n(short[0].start_timestamp)).toBeLessThanOrEqual(SPRING + 5 * 3600 + 17);
    expect(stopOf(short[0])).toBeGreaterThan(SPRING + 5 * 3600 + 17);
    const laterById = new Map(later.map((e) => [e.id, e]));
    for (const e of short) expect(laterById.get(e.id)?.start_timestamp).toEqual(e.start_timestamp);
    // The same days from the schedule itself, over a window of other bounds.
    const direct = schedule(
      createCatalogue({ seed: 4, live: 40, movies: 60, series: 20 }),
      archived,
      SPRING - 3 * DAY,
      SPRING,
      ZONE,
    );
    const startOf = new Map(first.map((e) => [e.id, n(e.start_timestamp)]));
    expect(
      direct.filter((p) => startOf.has(p.id)).every((p) => startOf.get(p.id) === p.start),
    ).toBe(true);
  });

  it("runs without gaps across the change of time, every local day from its midnight", async () => {
    const listing = await table(archived + 1);
    expect(listing.length).toBeGreaterThan(20);
    for (let i = 1; i < listing.length; i++) {
      expect(n(listing[i].start_timestamp)).toBe(stopOf(listing[i - 1]));
    }
    for (const e of listing) {
      const minutes = (stopOf(e) - n(e.start_timestamp)) / 60;
      expect(Number.isInteger(minutes) && minutes >= 5 && minutes <= 180, String(minutes)).toBe(
        true,
      );
      // Local strings in the provider's zone, not the process zone.
      expect(e.start).toBe(nyText(n(e.start_timestamp)));
      expect(e.end).toBe(nyText(stopOf(e)));
    }
    const midnights = listing
      .filter((e) => String(e.start).endsWith(" 00:00:00"))
      .map((e) => String(e.start).slice(0, 10));
    expect(midnights).toContain("2026-03-08");
    expect(midnights).toContain("2026-03-09");
    const sunday = listing.filter((e) => String(e.start).startsWith("2026-03-08"));
    const length = stopOf(sunday[sunday.length - 1]) - n(sunday[0].start_timestamp);
    expect(length).toBe(23 * 3600);
  });

  it("marks catch-up exactly on past programmes inside the channel's window", async () => {
    const stream = provider.catalogue.liveStream(archived);
    const days =
      Number(stream.tv_archive_duration) > 0 ? Number(stream.tv_archive_duration) : GUIDE_PAST_DAYS;
    const listing = await table(archived + 1);
    for (const e of listing) {
      const past = stopOf(e) <= clock && n(e.start_timestamp) >= clock - days * DAY;
      expect(e.has_archive, String(e.id)).toBe(past ? 1 : 0);
    }
    const plain = index(
      (s, i) => !s.none && !(Number(provider.catalogue.liveStream(i).tv_archive) > 0),
    );
    expect((await table(plain + 1)).every((e) => e.has_archive === 0)).toBe(true);
  });

  it("answers in the ways panels differ", async () => {
    const guideless = index((s) => s.none);
    expect(await table(guideless + 1)).toEqual([]);
    // Plain and base64 channels both read back as the schedule's own texts.
    const catalogue = createCatalogue({ seed: 4, live: 40, movies: 60, series: 20 });
    const titles = (i: number) =>
      schedule(catalogue, i, clock - DAY, clock + 2 * DAY, ZONE)
        .filter((p) => p.stop > clock - DAY)
        .map((p) => p.title);
    const plainIndex = index((s) => s.text === "plain" && !s.none);
    const plain = parseEpgListings(await table(plainIndex + 1));
    expect(plain.map((p) => p.title).slice(-20)).toEqual(titles(plainIndex).slice(-20));
    const mixed = parseEpgListings(await table(index((s) => s.text === "mixed" && !s.none) + 1));
    expect(mixed.some((p) => p.title === "")).toBe(true);
    const base64 = await table(index((s) => s.text === "base64" && !s.none && s.endTimestamp) + 1);
    expect(base64[0].stop_timestamp).toBeUndefined();
    expect(base64[0].end_timestamp).toBeDefined();
    const decoded = parseEpgListings(base64);
    expect(decoded.length).toBe(base64.length);
    const base64Index = index((s) => s.text === "base64" && !s.none && s.endTimestamp);
    expect(decoded.map((p) => p.title).slice(-20)).toEqual(titles(base64Index).slice(-20));
    expect(decoded.some((p) => /[^ -~]/.test(p.title + p.description))).toBe(true);
    expect(decoded.some((p) => /S\d\d?\s?E\d\d?|Épisode|\(\d+\/12\)/.test(p.title))).toBe(true);
    expect(decoded.some((p) => /\b(19|20)\d\d\b/.test(p.description))).toBe(true);
    const textTimes = await table(index((s) => s.timesAsText && !s.none) + 1);
    expect(typeof textTimes[0].start_timestamp).toBe("string");
    const numberTimes = await table(index((s) => !s.timesAsText && !s.none) + 1);
    expect(typeof numberTimes[0].start_timestamp).toBe("number");
  });

  it.each([
    ["the spring change", SPRING],
    ["a winter night", Date.parse("2026-01-15T03:30:00Z") / 1000],
    ["a summer evening", Date.parse("2027-07-04T19:05:00Z") / 1000],
  ])("reads back every channel's own texts on %s, mixed answers too", async (_name, at) => {
    const catalogue = createCatalogue({ seed: 4, live: 40, movies: 60, series: 20 });
    clock = at;
    try {
      for (let i = 0; i < 40; i++) {
        if (guideStyle(i).none) continue;
        const own = schedule(catalogue, i, at - 7 * DAY, at + 2 * DAY, ZONE);
        const byId = new Map(own.map((p) => [p.id, [p.title, p.description]]));
        const read = parseEpgListings(await table(i + 1));
        expect(read.length).toBeGreaterThan(0);
        for (const p of read) expect([p.title, p.description], `${i}`).toEqual(byId.get(p.id));
      }
    } finally {
      clock = SPRING;
    }
  });

  it("breaks one stream's listing on request", async () => {
    const id = archived + 2;
    const good = parseEpgListings(await table(id));
    provider.setFaults(`broken-guide,stream=${id}`);
    try {
      const broken = await table(id);
      expect(broken.length).toBeGreaterThan(good.length);
      expect(broken.some((e) => typeof e !== "object" || e === null)).toBe(true);
      expect(parseEpgListings(broken)).toEqual(good);
      expect(parseEpgListings(await table(id + 1)).length).toBeGreaterThan(0);
      expect((await table(id + 1)).every((e) => typeof e === "object")).toBe(true);
      provider.setFaults(`no-listings,stream=${id}`);
      expect(await api(`&action=get_short_epg&stream_id=${id}&limit=4`)).not.toHaveProperty(
        "epg_listings",
      );
    } finally {
      provider.setFaults(null);
    }
  });

  it("gives its zone and local time, and serves catch-up only inside the window", async () => {
    const account = await api("");
    const server = account.server_info as Record<string, unknown>;
    expect(server.timezone).toBe(ZONE);
    expect(server.time_now).toBe(nyText(Math.floor(clock)));
    const stream = provider.catalogue.liveStream(archived);
    const days =
      Number(stream.tv_archive_duration) > 0 ? Number(stream.tv_archive_duration) : GUIDE_PAST_DAYS;
    const shift = (local: string) =>
      fetch(`${provider.url}/timeshift/user/pass/30/${local}/${String(stream.stream_id)}.ts`);
    const before = provider.timeshifts.length;
    expect((await shift("2026-03-08:09-00")).status).toBe(200);
    expect((await shift("2026-03-08:13-00")).status).toBe(404);
    const tooOld = nyText(clock - days * DAY - 3600);
    expect((await shift(`${tooOld.slice(0, 10)}:${tooOld.slice(11, 13)}-00`)).status).toBe(404);
    const logged = provider.timeshifts.slice(before);
    expect(logged[0]).toEqual({
      id: Number(stream.stream_id),
      start: Date.parse("2026-03-08T09:00:00-04:00") / 1000,
      minutes: 30,
    });
    const last = provider.requests[provider.requests.length - 1];
    expect(last.at).toBeGreaterThan(0);
    await expect.poll(() => last.end).toBeGreaterThanOrEqual(last.at);
  });
});
