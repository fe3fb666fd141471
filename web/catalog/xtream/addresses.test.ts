import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import { normalizeBaseUrl } from "./baseUrl";
import { XtreamClient } from "./client";
import { INVALID_BASE_URL, INVALID_STREAM } from "./errors";
import { streamAddress } from "./streamAddress";

describe("normalizeBaseUrl", () => {
  it.each([
    ["HTTP://Example.COM:80/player_api.php?username=a&password=b#frag", "http://example.com"],
    ["https://example.com:443/", "https://example.com"],
    ["  http://host.tv:8080/get.php/  ", "http://host.tv:8080"],
    ["http://host.tv:8080/", "http://host.tv:8080"],
    ["http://host.tv/panel/player_api.php", "http://host.tv/panel"],
    ["http://host.tv/panel///", "http://host.tv/panel"],
    ["http://host.tv/get.php.bak", "http://host.tv/get.php.bak"],
  ])("%s → %s", (input, expected) => {
    expect(normalizeBaseUrl(input)).toBe(expected);
  });

  it.each(["ftp://host.tv", "http://user@host.tv", "http://user:pw@host.tv/"])(
    "refuses %s",
    (input) => {
      expect(() => normalizeBaseUrl(input)).toThrow(INVALID_BASE_URL);
    },
  );

  it("fails with the parser's own error for text that is no address", () => {
    expect(() => normalizeBaseUrl("not an address")).toThrow(TypeError);
  });
});

describe("addresses", () => {
  const client = new XtreamClient("http://host.tv:8080/", "jo hn", "p&ss word");

  it("form-encodes the API query in a fixed order", () => {
    expect(client.url()).toBe(
      "http://host.tv:8080/player_api.php?username=jo+hn&password=p%26ss+word",
    );
    expect(client.url("get_short_epg", { stream_id: 7, limit: 4 })).toBe(
      "http://host.tv:8080/player_api.php?username=jo+hn&password=p%26ss+word&action=get_short_epg&stream_id=7&limit=4",
    );
    expect(client.url("x", { action: "y" })).toContain("&action=y");
  });

  it("builds stream addresses with URI-encoded credentials", () => {
    expect(client.liveStreamUrl(12)).toBe("http://host.tv:8080/live/jo%20hn/p%26ss%20word/12.ts");
    expect(client.movieStreamUrl(5)).toBe("http://host.tv:8080/movie/jo%20hn/p%26ss%20word/5.mp4");
    expect(client.seriesStreamUrl(9, "mkv")).toBe(
      "http://host.tv:8080/series/jo%20hn/p%26ss%20word/9.mkv",
    );
    expect(client.streamUrl("live", 0, "m3u8")).toBe(
      "http://host.tv:8080/live/jo%20hn/p%26ss%20word/0.m3u8",
    );
  });

  it.each([
    ["id as text", () => client.liveStreamUrl("12" as unknown as number)],
    ["negative id", () => client.liveStreamUrl(-1)],
    ["fractional id", () => client.movieStreamUrl(1.5)],
    ["unsafe id", () => client.movieStreamUrl(2 ** 53)],
    ["extension ending with a dot", () => client.movieStreamUrl(1, "mkv.")],
    ["extension with a slash", () => client.seriesStreamUrl(1, "ts/../x")],
    ["empty extension", () => client.liveStreamUrl(1, "")],
    ["stop before start", () => client.timeshiftUrl(1, 1000, 1000)],
  ])("refuses %s", (_name, build) => {
    expect(build).toThrow(INVALID_STREAM);
  });

  it.each([
    // 2024-03-10 08:05:00 UTC
    [1710057900, 1710057930, undefined, "1/2024-03-10:08-05"],
    [1710057900, 1710057900 + 61 * 60 + 1, "UTC", "62/2024-03-10:08-05"],
    [1710057900, 1710061500, "Europe/Paris", "60/2024-03-10:09-05"],
    [1710057900, 1710061500, "Mars/Olympus", "60/2024-03-10:08-05"],
    // Midnight is written 00, not 24.
    [1710028800, 1710032400, "UTC", "60/2024-03-10:00-00"],
  ])("timeshift %i–%i in %s", (start, stop, zone, expected) => {
    expect(client.timeshiftUrl(42, start, stop, zone)).toBe(
      `http://host.tv:8080/timeshift/jo%20hn/p%26ss%20word/${expected}/42.ts`,
    );
  });
});

describe("streamAddress", () => {
  const subscription = { baseUrl: "http://host.tv", username: "u", password: "p" };

  it.each([
    [
      "an imported entry's own address",
      { stream_id: 1, direct_source: "http://cdn/x.m3u8" },
      subscription,
      "http://cdn/x.m3u8",
    ],
    [
      "the same without a subscription",
      { stream_id: 1, direct_source: "http://cdn/x.m3u8" },
      null,
      "http://cdn/x.m3u8",
    ],
    ["nothing without a subscription", { stream_id: 1, direct_source: "" }, null, null],
    [
      "a film with its container",
      { stream_id: 3, stream_type: "movie", container_extension: "mkv" },
      subscription,
      "http://host.tv/movie/u/p/3.mkv",
    ],
    [
      "a film without a container",
      { stream_id: 3, stream_type: "movie", container_extension: "" },
      subscription,
      "http://host.tv/movie/u/p/3.mp4",
    ],
    [
      "a channel",
      { stream_id: 4, stream_type: "live" },
      subscription,
      "http://host.tv/live/u/p/4.ts",
    ],
    [
      "an item of unknown kind as a channel",
      { stream_id: 4 },
      subscription,
      "http://host.tv/live/u/p/4.ts",
    ],
  ])("gives %s", (_name, item, sub, expected) => {
    expect(streamAddress(item, sub)).toBe(expected);
  });

  it("fails for a film whose extension ends with a dot", () => {
    expect(() =>
      streamAddress(
        { stream_id: 3, stream_type: "movie", container_extension: "mp4." },
        subscription,
      ),
    ).toThrow(INVALID_STREAM);
  });
});

describe("addresses against the provider", () => {
  let provider: Provider;
  beforeAll(async () => {
    provider = await startProvider({
      username: "jo hn",
      password: "p&ss word",
      live: 30,
      movies: 30,
      series: 5,
    });
  });
  afterAll(() => provider.close());

  it("every address form is answered with media", async () => {
    const client = new XtreamClient(`${provider.url}/`, provider.username, provider.password, {
      fetch,
    });
    const archived = Array.from({ length: 30 }, (_, i) => provider.catalogue.liveStream(i)).find(
      (s) => Number(s.tv_archive) > 0,
    );
    // The provider answers catch-up only inside the channel's window: an hour ago.
    const hourAgo = Math.floor(Date.now() / 60_000) * 60 - 3600;
    const info = await client.getSeriesInfo(1);
    const episode = info.seasons[0].episodes[0];
    const addresses = [
      client.liveStreamUrl(1),
      client.liveStreamUrl(2, "m3u8"),
      client.movieStreamUrl(1_000_000, "mkv"),
      client.seriesStreamUrl(episode.id, episode.extension),
      client.timeshiftUrl(Number(archived!.stream_id), hourAgo, hourAgo + 1800, "Europe/Paris"),
    ];
    for (const address of addresses) {
      const response = await fetch(address);
      expect(response.status, address).toBe(200);
      expect(response.headers.get("content-type")).toMatch(/^(video|application\/vnd\.apple)/);
      expect((await response.arrayBuffer()).byteLength).toBeGreaterThan(0);
    }
  });

  it("the provider refuses wrong credentials and unknown streams", async () => {
    const wrong = new XtreamClient(provider.url, provider.username, "other");
    expect((await fetch(wrong.liveStreamUrl(1))).status).toBe(403);
    const right = new XtreamClient(provider.url, provider.username, provider.password);
    expect((await fetch(right.liveStreamUrl(9999))).status).toBe(404);
  });
});
