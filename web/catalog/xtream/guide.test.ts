import { describe, expect, it } from "vitest";
import { decodeGuideTexts, parseEpgListings } from "./guide";

const b64 = (s: string) => Buffer.from(s, "utf8").toString("base64");
const bytes64 = (...b: number[]) => Buffer.from(b).toString("base64");

describe("decodeGuideTexts", () => {
  // An answer's texts in, what is shown out.
  it.each([
    [
      "all base64",
      [b64("Journal de 20h"), b64("Météo · Новости 📺"), b64("Kids")],
      ["Journal de 20h", "Météo · Новости 📺", "Kids"],
    ],
    [
      "all plain",
      ["Le journal", "Kids", "TF1A", "News", "Soirée spéciale"],
      ["Le journal", "Kids", "TF1A", "News", "Soirée spéciale"],
    ],
    [
      "mixed: the base64 ones decoded, the plain ones as sent",
      [
        b64("[IT] Il segreto di Inverno 3 (20/12) [Live]"),
        "Telegiornale",
        "Kids Club",
        b64("Info"),
      ],
      ["[IT] Il segreto di Inverno 3 (20/12) [Live]", "Telegiornale", "Kids Club", "Info"],
    ],
    // "Kids" reads as "*']", "TF1A" as "L]@", "Telegiornale" and "News" are not UTF-8.
    [
      "short plain words that are valid base64",
      ["Kids", "TF1A", "News", "Telegiornale", "NEWS"],
      ["Kids", "TF1A", "News", "Telegiornale", "NEWS"],
    ],
    [
      "short plain words beside base64 texts",
      ["Kids", b64("Le journal"), "TF1A"],
      ["Kids", "Le journal", "TF1A"],
    ],
    ["a short plain word alone", ["Kids"], ["Kids"]],
    [
      "base64 of non-UTF-8 bytes",
      [bytes64(0xff, 0xfe), b64("Film")],
      [bytes64(0xff, 0xfe), "Film"],
    ],
    ["base64 of a control character", ["Bw==", b64("Film du soir")], ["Bw==", "Film du soir"]],
    ["tab, line feed and return are text", [b64("a\tb\nc\r")], ["a\tb\nc\r"]],
    [
      "DEL, not below 32, decoded beside base64",
      [b64("a\u007fb"), b64("Sport")],
      ["a\u007fb", "Sport"],
    ],
    ["emoji only, beside base64", [b64("📺"), b64("Le journal")], ["📺", "Le journal"]],
    [
      "base64 without its padding or with spaces",
      ["Sm91cm5hbA", "Sm91 cm5h bA=="],
      ["Sm91cm5hbA", "Sm91 cm5h bA=="],
    ],
    ["markup", ["<b>Film</b>"], ["<b>Film</b>"]],
    ["empty texts", ["", b64("Info"), ""], ["", "Info", ""]],
    ["no texts", [], []],
    ["values that are not text", [42, null, { title: "x" }, b64("Info")], ["", "", "", "Info"]],
  ])("%s", (_name, values, expected) => {
    expect(decodeGuideTexts(values as unknown[])).toEqual(expected);
  });
});

const entry = (start: unknown, stop: unknown, extra: Record<string, unknown> = {}) => ({
  title: b64("T"),
  start_timestamp: start,
  stop_timestamp: stop,
  ...extra,
});

describe("parseEpgListings", () => {
  it.each([
    ["stop from end_timestamp", { title: b64("T"), start_timestamp: 10, end_timestamp: "20" }, 20],
    ["stop_timestamp null falls back to end_timestamp", entry(10, null, { end_timestamp: 30 }), 30],
    ["times as text", entry("10", "20"), 20],
    ["a negative start", entry(-5, 20), 20],
    ["stop equal to start", entry(10, 10), null],
    ["stop before start", entry(10, 5), null],
    ["a null start", entry(null, 20), null],
    ["an empty start", entry("", 20), null],
    ["a start of spaces", entry("  ", 20), null],
    ["a non-numeric start", entry("8 pm", 20), null],
    ["a NaN stop", entry(10, Number.NaN), null],
    ["a start beyond what a date holds", entry(1e13, 1e13 + 60), null],
    ["a stop beyond what a date holds", entry(10, 1e13), null],
    ["no stop at all", { title: b64("T"), start_timestamp: 10 }, null],
    ["a boolean start", entry(true, 20), null],
  ])("%s", (_name, value, stop) => {
    const out = parseEpgListings([value]);
    if (stop === null) expect(out).toEqual([]);
    else expect(out.map((p) => p.stop_timestamp)).toEqual([stop]);
  });

  it.each([
    ['"0"', "0", false],
    ['"1"', "1", true],
    ["the number 1", 1, true],
    ["the number 0", 0, false],
    ["null", null, undefined],
    ["absent", undefined, undefined],
  ])("has_archive %s", (_name, value, expected) => {
    const [p] = parseEpgListings([entry(1, 2, value === undefined ? {} : { has_archive: value })]);
    expect(p.has_archive).toBe(expected);
    expect(Object.hasOwn(p, "has_archive")).toBe(expected !== undefined);
  });

  it("sorts by start, keeping the provider's order for equal starts", () => {
    const out = parseEpgListings([
      entry(30, 40, { id: "c" }),
      entry(10, 20, { id: "a" }),
      entry(30, 50, { id: "d" }),
      "junk",
      null,
      entry(20, 30),
    ]);
    expect(out.map((p) => p.id)).toEqual(["a", "5", "c", "d"]);
  });

  it("decodes a base64 answer and leaves a plain one as sent", () => {
    const base64 = parseEpgListings([
      entry(1, 2, { title: b64("Kids"), description: b64("Dessins animés") }),
      entry(2, 3, { title: b64("Info"), description: "" }),
    ]);
    expect(base64.map((p) => [p.title, p.description])).toEqual([
      ["Kids", "Dessins animés"],
      ["Info", ""],
    ]);
    // Short plain titles that are valid base64 ("Kids" reads as "*']", "TF1A" as "L]@").
    const plain = parseEpgListings([
      entry(1, 2, { title: "Kids", description: "" }),
      entry(2, 3, { title: "TF1A", description: "Soirée spéciale" }),
      entry(3, 4, { title: "News", description: "Le journal" }),
    ]);
    expect(plain.map((p) => p.title)).toEqual(["Kids", "TF1A", "News"]);
    expect(plain[1].description).toBe("Soirée spéciale");
  });

  it("gives empty texts for titles that are not text", () => {
    const [p] = parseEpgListings([entry(1, 2, { title: 1234, description: ["x"] })]);
    expect([p.title, p.description]).toEqual(["", ""]);
  });

  it("gives nothing for an answer that is not a list", () => {
    for (const value of [undefined, null, {}, "[]", 3]) expect(parseEpgListings(value)).toEqual([]);
  });
});

describe("parseEpgListings on answers of any shape", () => {
  // A seeded generator of entries built from the odd values panels send.
  const VALUES: unknown[] = [
    0,
    -1,
    1,
    1.5,
    59,
    1e9,
    1.7e9,
    8.64e12,
    8.7e12,
    1e13,
    1e300,
    Number.NaN,
    Infinity,
    -Infinity,
    "",
    " ",
    "0",
    "1700000000",
    "1.7e9",
    "abc",
    "0x10",
    null,
    undefined,
    true,
    false,
    [],
    {},
    [1],
    "Sm91cm5hbA==",
    "Bw==",
    "News",
    "<i>x</i>",
    "\u0000",
    "\ud800",
  ];
  let seed = 17;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2 ** 31;
    return seed / 2 ** 31;
  };
  const pick = () => VALUES[Math.floor(random() * VALUES.length)];
  const field = () => (random() < 0.2 ? undefined : pick());

  it("keeps only entries with usable times, sorted, with text fields", () => {
    for (let round = 0; round < 200; round++) {
      const listing = Array.from({ length: 20 }, () =>
        random() < 0.1
          ? pick()
          : {
              id: field(),
              title: field(),
              description: field(),
              start_timestamp: field(),
              stop_timestamp: field(),
              end_timestamp: field(),
              has_archive: field(),
            },
      );
      const out = parseEpgListings(listing);
      for (let i = 0; i < out.length; i++) {
        const p = out[i];
        expect(Number.isFinite(p.start_timestamp) && Number.isFinite(p.stop_timestamp)).toBe(true);
        expect(p.stop_timestamp).toBeGreaterThan(p.start_timestamp);
        expect(Math.abs(p.stop_timestamp)).toBeLessThanOrEqual(8.64e12);
        expect(typeof p.title === "string" && typeof p.description === "string").toBe(true);
        expect(typeof p.id).toBe("string");
        if (i > 0) expect(p.start_timestamp).toBeGreaterThanOrEqual(out[i - 1].start_timestamp);
      }
    }
  });
});
