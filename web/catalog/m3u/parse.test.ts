import { describe, expect, it } from "vitest";
import { HLS_MEDIA_PLAYLIST, importM3u, importM3uInSlices } from "./import";
import { entryAddress, M3uReader, parseM3u } from "./parse";

const lines = (...l: string[]) => l.join("\n");

type Expected = { streams: Record<string, unknown>[]; categories: string[] };

const cases: [string, string, Expected][] = [
  [
    "all attributes",
    lines(
      "#EXTM3U",
      '#EXTINF:-1 tvg-id="fr.one" tvg-name="Canal Un" tvg-logo="http://l/1.png" group-title="FR| Généralistes",Canal Un HD',
      "http://s/1.ts",
    ),
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "Canal Un",
          stream_type: "live",
          stream_icon: "http://l/1.png",
          epg_channel_id: "fr.one",
          category_id: "m3u:FR| Généralistes",
          direct_source: "http://s/1.ts",
        },
      ],
      categories: ["FR| Généralistes"],
    },
  ],
  [
    "no header, no attributes",
    lines("#EXTINF:-1,Plain", "http://s/p.ts"),
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "Plain",
          stream_type: "live",
          direct_source: "http://s/p.ts",
        },
      ],
      categories: [],
    },
  ],
  [
    "an empty tvg-name and a comma inside the group title",
    lines(
      '#EXTINF:-1 tvg-name="" tvg-logo="" group-title="Films, Séries",Le Titre',
      "http://s/t.ts",
    ),
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "Le Titre",
          stream_type: "live",
          stream_icon: "",
          category_id: "m3u:Films, Séries",
          direct_source: "http://s/t.ts",
        },
      ],
      categories: ["Films, Séries"],
    },
  ],
  [
    "quotes inside the title",
    lines('#EXTINF:-1 group-title="A",Film "Quoted", part 2', "http://s/q.ts"),
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: 'Film "Quoted", part 2',
          stream_type: "live",
          category_id: "m3u:A",
          direct_source: "http://s/q.ts",
        },
      ],
      categories: ["A"],
    },
  ],
  [
    "neither name nor title",
    lines('#EXTINF:-1 tvg-name="",   ', "http://s/x.ts"),
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "Chaîne",
          stream_type: "live",
          direct_source: "http://s/x.ts",
        },
      ],
      categories: [],
    },
  ],
  [
    "attribute names match whole words; an unclosed value is absent",
    lines(
      '#EXTINF:-1 xtvg-name="Bad" tvg-name="Good" tvg-logo="http://unclosed,Title',
      "http://s/g.ts",
    ),
    {
      streams: [
        { num: 1, stream_id: 1, name: "Good", stream_type: "live", direct_source: "http://s/g.ts" },
      ],
      categories: [],
    },
  ],
  [
    "two entries in a row: the first is dropped, its group stays",
    lines('#EXTINF:-1 group-title="Lost",Lost', '#EXTINF:-1 group-title="",Kept', "http://s/k.ts"),
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "Kept",
          stream_type: "live",
          category_id: "m3u:",
          direct_source: "http://s/k.ts",
        },
      ],
      categories: ["Lost", ""],
    },
  ],
  [
    "addresses without an entry and second addresses are ignored",
    lines(
      "http://s/orphan.ts",
      "#EXTINF:-1,One",
      "http://s/1.ts",
      "http://s/again.ts",
      "#EXTINF:-1,Two",
      "http://s/2.ts",
    ),
    {
      streams: [
        { num: 1, stream_id: 1, name: "One", stream_type: "live", direct_source: "http://s/1.ts" },
        { num: 2, stream_id: 2, name: "Two", stream_type: "live", direct_source: "http://s/2.ts" },
      ],
      categories: [],
    },
  ],
  [
    "option and comment lines between the entry and its address",
    lines(
      '#EXTM3U x-tvg-url="http://g/epg.xml"',
      "# a comment",
      "#EXTINF:-1,Opts",
      "#EXTVLCOPT:http-user-agent=Mozilla/5.0",
      "#EXTVLCOPT:http-referrer=http://r/",
      "#KODIPROP:inputstream=adaptive",
      "#EXTGRP:Ignored group",
      "",
      "http://s/o.m3u8",
    ),
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "Opts",
          stream_type: "live",
          direct_source: "http://s/o.m3u8",
        },
      ],
      categories: [],
    },
  ],
  [
    "Windows line ends, surrounding spaces and a byte-order mark",
    '\uFEFF#EXTM3U\r\n   #EXTINF:-1 group-title="G" , Spaced  \r\n\t http://s/w.ts  \r\n',
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "Spaced",
          stream_type: "live",
          category_id: "m3u:G",
          direct_source: "http://s/w.ts",
        },
      ],
      categories: ["G"],
    },
  ],
  [
    "a byte-order mark right before an entry",
    "\uFEFF#EXTINF:-1,First\nhttp://s/f.ts",
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "First",
          stream_type: "live",
          direct_source: "http://s/f.ts",
        },
      ],
      categories: [],
    },
  ],
  [
    "lower-case tags are not entries",
    lines("#extinf:-1,Nope", "http://s/n.ts"),
    { streams: [], categories: [] },
  ],
  [
    "entries without addresses",
    lines("#EXTM3U", '#EXTINF:-1 group-title="G",A', "#EXTINF:-1,B"),
    { streams: [], categories: ["G"] },
  ],
  ["an empty text", "", { streams: [], categories: [] }],
  ["only the header", "#EXTM3U", { streams: [], categories: [] }],
  [
    "attribute names in any case; the first of each name wins whatever its case",
    lines(
      '#EXTINF:-1 TVG-ID="up.id" tvg-ID="second" Tvg-Name="Named" TVG-LOGO="http://l/u.png" Group-Title="Mixed" group-title="Later",Title',
      "http://s/m.ts",
    ),
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "Named",
          stream_type: "live",
          stream_icon: "http://l/u.png",
          epg_channel_id: "up.id",
          category_id: "m3u:Mixed",
          direct_source: "http://s/m.ts",
        },
      ],
      categories: ["Mixed"],
    },
  ],
  [
    "longer names that end like an attribute are other attributes",
    lines('#EXTINF:-1 X-TVG-ID="no" XTVG-LOGO="no" TVG-IDS="no",T', "http://s/x.ts"),
    {
      streams: [
        { num: 1, stream_id: 1, name: "T", stream_type: "live", direct_source: "http://s/x.ts" },
      ],
      categories: [],
    },
  ],
  [
    "lone carriage returns end lines",
    '#EXTM3U\r#EXTINF:-1 group-title="G",One\rhttp://s/1.ts\r\r#EXTINF:-1,Two\rhttp://s/2.ts',
    {
      streams: [
        {
          num: 1,
          stream_id: 1,
          name: "One",
          stream_type: "live",
          category_id: "m3u:G",
          direct_source: "http://s/1.ts",
        },
        { num: 2, stream_id: 2, name: "Two", stream_type: "live", direct_source: "http://s/2.ts" },
      ],
      categories: ["G"],
    },
  ],
];

describe("parseM3u", () => {
  it.each(cases)("%s", (_name, text, expected) => {
    expect(parseM3u(text)).toEqual(expected);
  });

  it("numbers entries by position and keeps groups in order of first appearance", () => {
    const text = lines(
      ...["B", "A", "B", "C"].flatMap((g, i) => [
        `#EXTINF:-1 group-title="${g}",N${i}`,
        `http://s/${i}.ts`,
      ]),
    );
    const { streams, categories } = parseM3u(text);
    expect(streams.map((s) => [s.num, s.stream_id, s.category_id])).toEqual([
      [1, 1, "m3u:B"],
      [2, 2, "m3u:A"],
      [3, 3, "m3u:B"],
      [4, 4, "m3u:C"],
    ]);
    expect(categories).toEqual(["B", "A", "C"]);
  });

  it("reads 600,000 entries", () => {
    const parts: string[] = ["#EXTM3U\n"];
    for (let i = 0; i < 600_000; i++)
      parts.push(
        `#EXTINF:-1 tvg-id="c${i}" group-title="G${i % 500}",Channel ${i}\nhttp://s/${i}.ts\n`,
      );
    const { streams, categories } = parseM3u(parts.join(""));
    expect(streams).toHaveLength(600_000);
    expect(streams[599_999]).toMatchObject({
      num: 600_000,
      name: "Channel 599999",
      direct_source: "http://s/599999.ts",
    });
    expect(categories).toHaveLength(500);
  }, 120_000);
});

const BASE = "http://lists.test:8080/lists/fr/all.m3u?username=u&password=p";

describe("entry addresses against the list's address", () => {
  it.each([
    ["relative", "stream/index.m3u8", "http://lists.test:8080/lists/fr/stream/index.m3u8"],
    ["relative with a query", "1.ts?token=a b", "http://lists.test:8080/lists/fr/1.ts?token=a%20b"],
    ["root-relative", "/live/1.ts", "http://lists.test:8080/live/1.ts"],
    ["parent-relative", "../a.ts", "http://lists.test:8080/lists/a.ts"],
    ["climbing above the root", "../../../../a.ts", "http://lists.test:8080/a.ts"],
    ["scheme-relative", "//cdn.test/x.ts", "http://cdn.test/x.ts"],
    ["a query alone", "?channel=2", "http://lists.test:8080/lists/fr/all.m3u?channel=2"],
    // Absolute addresses are kept byte for byte, never re-serialised.
    ["absolute, odd case and spaces", "HTTP://S.Test:80/a b.ts", "HTTP://S.Test:80/a b.ts"],
    ["another scheme", "rtmp://s.test/live/x", "rtmp://s.test/live/x"],
    ["udp with an at sign", "udp://@239.0.0.1:1234", "udp://@239.0.0.1:1234"],
  ])("%s", (_name, address, expected) => {
    expect(entryAddress(address, BASE)).toBe(expected);
    const list = lines("#EXTM3U", "#EXTINF:-1,C", address);
    expect(parseM3u(list, { base: BASE }).streams[0].direct_source).toBe(expected);
  });

  it.each([
    ["no base (a file)", "stream/index.m3u8", undefined, "stream/index.m3u8"],
    ["a base that is no address", "x.ts", "not an address", "x.ts"],
    ["an address the URL rules refuse", "http://[bad/x.ts", BASE, "http://[bad/x.ts"],
    ["a relative address the URL rules refuse", "//[bad/x.ts", BASE, "//[bad/x.ts"],
  ])("%s stays as written", (_name, address, base, expected) => {
    expect(entryAddress(address, base)).toBe(expected);
  });
});

describe("reading in slices", () => {
  const entries = (n: number, end: string) =>
    Array.from(
      { length: n },
      (_, i) => `#EXTINF:-1 group-title="G${i % 7}",C${i}${end}../${i}.ts${end}`,
    ).join("");

  it.each([
    ["LF", entries(3000, "\n")],
    ["CRLF", entries(3000, "\r\n")],
    ["lone CR", entries(3000, "\r")],
    ["an HLS media playlist found late", entries(2000, "\n") + "#EXT-X-ENDLIST\n"],
  ])("%s: slices that end at once read the same list as one pass", (_name, text) => {
    const base = "http://h.test/a/list.m3u";
    const reader = new M3uReader(text, base);
    let slices = 1;
    // A deadline already passed still reads a batch of lines per slice.
    while (!reader.read(0)) slices++;
    expect(slices).toBeGreaterThan(2);
    expect(reader.result()).toEqual(parseM3u(text, { base }));
  });
});

describe("importM3uInSlices", () => {
  // Over the 2 MB decoded at a time, so the reader gets the list in pieces cut mid-line.
  const long = (end: string) =>
    Array.from(
      { length: 30_000 },
      (_, i) =>
        `#EXTINF:-1 tvg-name="Chaîne ${i} é" group-title="G${i % 7}",C${i}${end}../${i}.ts${end}`,
    ).join("") +
    "#EXTINF:-1,Last" +
    end +
    "../last.ts";

  it.each([
    ["LF", long("\n")],
    ["CRLF", long("\r\n")],
    ["lone CR", long("\r")],
  ])("%s: a list read in pieces gives the same channels as one pass", async (_name, text) => {
    const base = "http://h.test/a/list.m3u";
    const bytes = new TextEncoder().encode(text);
    expect(bytes.length).toBeGreaterThan(2 * 1024 * 1024);
    const sliced = await importM3uInSlices(bytes, base, new AbortController().signal);
    expect(sliced).toEqual(importM3u(text, base));
    expect(sliced!.streams.at(-1)!.direct_source).toBe("http://h.test/last.ts");
  });
});

describe("importM3u", () => {
  it("makes one category per group title", () => {
    const { streams, categories } = importM3u(
      lines(
        '#EXTINF:-1 group-title="Sport",S',
        "http://s/s.ts",
        '#EXTINF:-1 group-title="",E',
        "http://s/e.ts",
      ),
    );
    expect(streams).toHaveLength(2);
    expect(categories).toEqual([
      { category_id: "m3u:Sport", category_name: "Sport", parent_id: 0 },
      { category_id: "m3u:", category_name: "", parent_id: 0 },
    ]);
  });

  it("refuses an HLS media playlist instead of turning segments into channels", () => {
    const segments = lines(
      "#EXTM3U",
      "#EXT-X-VERSION:3",
      "#EXT-X-TARGETDURATION:6",
      "#EXT-X-MEDIA-SEQUENCE:120",
      ...Array.from({ length: 300 }, (_, i) => `#EXTINF:6.000,\nsegment${i}.ts`),
    );
    expect(parseM3u(segments)).toEqual({ streams: [], categories: [], hlsMedia: true });
    expect(() => importM3u(segments)).toThrow(HLS_MEDIA_PLAYLIST);
  });

  it("reads an HLS master playlist as a list without channels", () => {
    const master = lines(
      "#EXTM3U",
      "#EXT-X-STREAM-INF:BANDWIDTH=800000",
      "low.m3u8",
      "#EXT-X-STREAM-INF:BANDWIDTH=3000000",
      "high.m3u8",
    );
    expect(importM3u(master).streams).toEqual([]);
  });
});
