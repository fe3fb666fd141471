import { describe, expect, it } from "vitest";
import { decodePlaylist, decodePlaylistInSlices } from "./decode";
import { importM3uBytes } from "./import";

// Five channels whose names need more than ASCII, each in Windows-1252's repertoire.
const NAMES = ["Télé Première", "Süd Kanal", "Info €uro", "L’Équipe", "Naïve Zoé"];
const LINES = [
  "#EXTM3U",
  ...NAMES.flatMap((name, i) => [
    `#EXTINF:-1 tvg-id="c${i}" group-title="Généraliste",${name}`,
    `http://s.test/${i}.ts`,
  ]),
];
const LF_TEXT = LINES.join("\n") + "\n";

const utf8 = (text: string) => new TextEncoder().encode(text);
const utf16 = (text: string, littleEndian: boolean) => {
  const bytes = new Uint8Array(2 + text.length * 2);
  const view = new DataView(bytes.buffer);
  view.setUint16(0, 0xfeff, littleEndian);
  for (let i = 0; i < text.length; i++) view.setUint16(2 + i * 2, text.charCodeAt(i), littleEndian);
  return bytes;
};
// Windows-1252 differs from Latin-1 only in 0x80-0x9f; these two are the ones the names use.
const CP1252: Record<string, number> = { "€": 0x80, "’": 0x92 };
const windows1252 = (text: string) => Uint8Array.from(text, (c) => CP1252[c] ?? c.charCodeAt(0));

const FORMS: [string, Uint8Array][] = [
  ["UTF-8", utf8(LF_TEXT)],
  ["UTF-8 with a byte-order mark", utf8("\uFEFF" + LF_TEXT)],
  ["UTF-16LE with a byte-order mark", utf16(LF_TEXT, true)],
  ["UTF-16BE with a byte-order mark", utf16(LF_TEXT, false)],
  ["UTF-16LE with CRLF line ends", utf16(LINES.join("\r\n"), true)],
  ["lone CR line ends", utf8(LINES.join("\r"))],
  [
    "mixed LF, CRLF and CR line ends",
    utf8(LINES.map((l, i) => l + ["\n", "\r\n", "\r"][i % 3]).join("")),
  ],
  ["Windows-1252", windows1252(LF_TEXT)],
  ["Windows-1252 with CRLF line ends", windows1252(LINES.join("\r\n"))],
];

describe("a list in each encoding and line-end form", () => {
  const expected = importM3uBytes(utf8(LF_TEXT));

  it("reads the reference list as written", () => {
    expect(expected.streams.map((s) => s.name)).toEqual(NAMES);
    expect(expected.categories.map((c) => c.category_name)).toEqual(["Généraliste"]);
  });

  it.each(FORMS)("%s gives the same channels", (_name, bytes) => {
    expect(importM3uBytes(bytes)).toEqual(expected);
  });

  // Slices of 1, 3 and 5 bytes split marks, multi-byte characters and UTF-16 units.
  it.each(FORMS)("%s decodes the same in slices", async (_name, bytes) => {
    const whole = decodePlaylist(bytes);
    for (const size of [1, 3, 5]) {
      let pauses = 0;
      const pause = async () => ++pauses > 0;
      expect((await decodePlaylistInSlices(bytes, pause, size))?.join("")).toBe(whole);
      expect(pauses).toBeGreaterThan(0);
    }
  });

  it("stops decoding when told not to go on", async () => {
    expect(await decodePlaylistInSlices(utf8(LF_TEXT), async () => false, 16)).toBeNull();
  });
});

describe("decodePlaylist", () => {
  it.each([
    ["an empty file", new Uint8Array(0), ""],
    ["only a UTF-8 mark", Uint8Array.of(0xef, 0xbb, 0xbf), ""],
    ["only a UTF-16 mark", Uint8Array.of(0xff, 0xfe), ""],
    // A list that says it is UTF-8 stays UTF-8: a stray byte is one replacement character.
    [
      "a bad byte after a UTF-8 mark",
      Uint8Array.of(0xef, 0xbb, 0xbf, 0x41, 0xe9, 0x42),
      "A\uFFFDB",
    ],
    // A character split across the end is not valid UTF-8 either.
    ["a truncated UTF-8 sequence", Uint8Array.of(0x41, 0xc3), "AÃ"],
  ])("%s", (_name, bytes, text) => {
    expect(decodePlaylist(bytes)).toBe(text);
  });

  it.each([
    ["an empty file", new Uint8Array(0)],
    ["only the header", utf8("#EXTM3U\n")],
    ["binary bytes", Uint8Array.from({ length: 4096 }, (_, i) => (i * 151 + 7) % 256)],
  ])("%s gives no channels and does not throw", (_name, bytes) => {
    expect(importM3uBytes(bytes).streams).toEqual([]);
  });
});
