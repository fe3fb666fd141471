import { describe, expect, it } from "vitest";
import { stripTitleTags, type TitleKind } from "./titleDisplay";
import {
  categoryTags,
  collapseLanguages,
  foldWord,
  mergeTitleTags,
  parseTitle,
  parseTitleWords,
  titleSearchKey,
  titleTags,
} from "./titleTags";
import { applyTitleTag, emptyTitleTags } from "./titleTagWords";
import { isTitleWordChar, tokenizeTitle } from "./titleTokens";
import { isYearToken, yearOf, yearValue } from "./titleYears";

describe("parseTitle", () => {
  type Case = {
    title: string;
    known?: number;
    key: string;
    year?: number;
    quality?: number;
    hdr?: string;
    strong?: string[];
    weak?: string;
    lead?: number;
  };
  const cases: Case[] = [
    {
      title: "FR - Le Voyage (1972) [4K HDR]",
      key: "le voyage",
      year: 1972,
      quality: 4,
      hdr: "HDR",
      weak: "fr",
      lead: 1,
    },
    { title: "Le Voyage 2021 MULTI 1080p", key: "le voyage 2021", quality: 3, strong: ["multi"] },
    { title: "Le Voyage 2021 MULTI 1080p", known: 2021, key: "le voyage", year: 2021, quality: 3 },
    { title: "Le Voyage 2020", known: 2021, key: "le voyage 2020" },
    { title: "Le Voyage - 2021", key: "le voyage", year: 2021 },
    { title: "Le Voyage: 2021", key: "le voyage", year: 2021 },
    { title: "Le Voyage | 2021", key: "le voyage", year: 2021 },
    { title: "Le Voyage FULL HD VF", key: "le voyage", quality: 3, strong: ["fr"] },
    { title: "Le Voyage Full HD", key: "le voyage", quality: 3 },
    { title: "Le Voyage WEB-DL HEVC", key: "le voyage", quality: 0, strong: [] },
    { title: "Le Voyage DOLBY VISION HDR", key: "le voyage", hdr: "DV" },
    { title: "Le Voyage HDR DV", key: "le voyage", hdr: "DV" },
    { title: "Le Voyage hd", key: "le voyage hd", quality: 0 },
    { title: "Le Voyage Hd", key: "le voyage hd", quality: 0 },
    { title: "Le Voyage 4k", key: "le voyage", quality: 4 },
    { title: "[EN] Le Voyage", key: "le voyage", weak: "en", strong: [], lead: 1 },
    { title: "Le Voyage (EN)", key: "le voyage", strong: ["en"] },
    { title: "Le Voyage EN", key: "le voyage", strong: ["en"] },
    // A code inside the title is a word of the title.
    { title: "Le EN Voyage", key: "le en voyage", strong: [] },
    { title: "VF HD - Le Voyage", key: "le voyage", quality: 2, strong: ["fr"], lead: 2 },
    { title: "FR Le Voyage", key: "fr le voyage", lead: 0 },
    { title: "Le Voyage [4K] Final", key: "le voyage final", quality: 4 },
    {
      title: "Nuit Blanche (Director's Cut) VF",
      key: "nuit blanche director s cut",
      strong: ["fr"],
    },
    { title: "HD", key: "", quality: 2 },
    { title: "[4K]", key: "", quality: 4, lead: 1 },
    { title: "|NF| Le Voyage", key: "nf le voyage" },
    { title: "Élan Vital", key: "elan vital" },
    { title: "", key: "", lead: 0 },
    // Over ten characters, or starting lower-case: never a tag.
    { title: "Le Voyage SUBFRENCHXX", key: "le voyage subfrenchxx" },
    { title: "Le Voyage vostfr", key: "le voyage vostfr", strong: [] },
    { title: "Le Voyage (2019) (VOSTFR)", key: "le voyage", year: 2019, strong: ["vostfr"] },
    // A group of more than four words is never read as tags.
    { title: "Le Voyage (4K HDR VF MULTI HEVC)", key: "le voyage", quality: 4 },
    // ...and inside the title only quality, HDR and audio words leave the key.
    {
      title: "Le Voyage (4K HDR VF MULTI HEVC) Fin",
      key: "le voyage hevc fin",
      quality: 4,
      hdr: "HDR",
      strong: ["fr", "multi"],
    },
  ];
  it.each(cases)("$title (known $known)", (c) => {
    const parsed = { ...parseTitle(c.title, c.known), lead: parseTitleWords(c.title).lead };
    expect(parsed.key).toBe(c.key);
    expect(parsed.year).toBe(c.year);
    if (c.quality !== undefined) expect(parsed.found.quality).toBe(c.quality);
    if (c.hdr !== undefined) expect(parsed.found.hdr).toBe(c.hdr);
    if (c.strong !== undefined) expect(parsed.found.strong).toEqual(c.strong);
    if (c.weak !== undefined) expect(parsed.found.weak).toBe(c.weak);
    if (c.lead !== undefined) expect(parsed.lead).toBe(c.lead);
  });

  it("never consumes the last word and omits the year field when none was written", () => {
    expect(parseTitle("2019")).toEqual({ key: "2019", found: { quality: 0, strong: [] } });
    expect(parseTitle("Le Voyage (2019)").year).toBe(2019);
    expect(parseTitle(null).key).toBe("");
  });
});

describe("tokenizeTitle", () => {
  it("joins compounds only across one space or hyphen", () => {
    const words = (t: string) => tokenizeTitle(t).words.map((w) => w.text);
    expect(words("FULL HD")).toEqual(["FHD"]);
    expect(words("WEB-DL")).toEqual(["WEBDL"]);
    expect(words("MULTI SUBS")).toEqual(["MSUB"]);
    expect(words("FULL  HD")).toEqual(["FULL", "HD"]);
    expect(words("FULL_HD")).toEqual(["FULL", "HD"]);
    expect(words("full HD")).toEqual(["full", "HD"]);
    const joined = tokenizeTitle("a WEB-RIP").words[1];
    expect([joined.start, joined.end, joined.upper]).toEqual([2, 9, "WEBRIP"]);
  });

  it("treats any closing bracket or bar as the end of the open group", () => {
    expect(tokenizeTitle("(a] b").brackets).toEqual([{ first: 0, end: 1, closed: true }]);
    expect(tokenizeTitle("|NF| b").brackets).toEqual([{ first: 0, end: 1, closed: true }]);
    // A second opener empties the first group; an unclosed group ends empty.
    expect(tokenizeTitle("(a [b] c (d").brackets).toEqual([
      { first: 1, end: 1, closed: false },
      { first: 1, end: 2, closed: true },
      { first: 4, end: 4, closed: false },
    ]);
    expect(tokenizeTitle("a) b").brackets).toEqual([]);
  });

  it("classifies word characters by code unit", () => {
    const word = [..."aZ9+é€日\u{1F600}"].map((c) => isTitleWordChar(c.charCodeAt(0)));
    expect(word.every(Boolean)).toBe(true);
    const notWord = ["«", "¿", "·", "×", "÷", "’", "–", "、", "'", "_", " "].map((c) =>
      isTitleWordChar(c.charCodeAt(0)),
    );
    expect(notWord.some(Boolean)).toBe(false);
  });
});

describe("applyTitleTag", () => {
  it.each([
    ["HD", "title", true],
    ["Hd", "title", false],
    ["4k", "title", true],
    ["FR", "title", false],
    ["FR", "weak", true],
    ["HEVC", "title", false],
    ["HEVC", "strong", true],
    ["Voyage", "strong", false],
  ] as const)("%s in mode %s", (word, mode, counts) => {
    const upper = word.toUpperCase();
    expect(applyTitleTag(word, upper, emptyTitleTags(), mode)).toBe(counts);
  });

  it("records codes by mode: strong appends, weak keeps the first", () => {
    const tags = emptyTitleTags();
    applyTitleTag("EN", "EN", tags, "weak");
    applyTitleTag("DE", "DE", tags, "weak");
    applyTitleTag("IT", "IT", tags, "strong");
    applyTitleTag("VF", "VF", tags, "title");
    expect(tags).toEqual({ quality: 0, strong: ["it", "fr"], weak: "en" });
  });
});

describe("stripTitleTags", () => {
  const cases: [string, TitleKind, string][] = [
    ["FR - Le Voyage (1972) [4K HDR]", "movie", "Le Voyage"],
    ["FR - Le Voyage (1972) [4K HDR]", "live", "Le Voyage (1972) [4K HDR]"],
    ["Le Voyage 2021 MULTI 1080p", "movie", "Le Voyage 2021"],
    ["VF HD - Le Voyage", "movie", "Le Voyage"],
    ["Le Voyage [4K] Final", "movie", "Le Voyage [4K] Final"],
    ["Nuit Blanche (Director's Cut) VF", "movie", "Nuit Blanche (Director's Cut)"],
    ["HD", "movie", "HD"],
    ["[4K]", "movie", "[4K]"],
    ["|NF| Le Voyage", "movie", "Le Voyage"],
    ["NF - Le Voyage", "series", "Le Voyage"],
    ["AMZN: Le Voyage (NF)", "movie", "Le Voyage"],
    ["Le Voyage [AMZN] 4K", "movie", "Le Voyage"],
    ["Le Voyage (NF)", "live", "Le Voyage (NF)"],
    ["4K | Canal Nord HD", "live", "Canal Nord HD"],
    ["Élan Vital", "movie", "Élan Vital"],
    ["«Le Voyage» (2019)", "movie", "«Le Voyage»"],
    ["Le Voyage?! 4K", "movie", "Le Voyage?!"],
    ["Le Voyage ?! 4K", "movie", "Le Voyage"],
    ["  ", "movie", ""],
    // Nothing but a provider code: the code stays, as a word.
    ["|NF|", "movie", "NF"],
  ];
  it.each(cases)("%s as %s", (title, kind, shown) => {
    expect(stripTitleTags(title, kind)).toBe(shown);
  });
});

describe("years", () => {
  it.each([
    [2019, 2019],
    [2019.7, 2019],
    [1899, undefined],
    [2100, undefined],
    ["2019", 2019],
    [" 2019-05-01", 2019],
    ["2019x", 2019],
    ["20190", undefined],
    ["May 2019", undefined],
    [null, undefined],
    [undefined, undefined],
  ])("yearValue(%j) = %j", (value, year) => {
    expect(yearValue(value)).toBe(year);
  });

  it("yearOf finds a free-standing year in text", () => {
    expect(yearOf("May 2019")).toBe("2019");
    expect(yearOf("ref 120190")).toBeUndefined();
    expect(yearOf(2001)).toBe("2001");
    expect(yearOf(12)).toBeUndefined();
  });

  it("isYearToken wants exactly 19xx or 20xx", () => {
    expect(["1999", "2000", "2099"].every(isYearToken)).toBe(true);
    expect(["1899", "2100", "199", "19990", "19a9"].some(isYearToken)).toBe(false);
  });
});

describe("folding and search keys", () => {
  it("folds accents only away from plain ASCII words", () => {
    expect(foldWord("ÉLAN")).toBe("elan");
    expect(foldWord("Straße")).toBe("straße");
    expect(foldWord("Москва")).toBe("москва");
  });

  it("titleSearchKey keeps every word, tags included", () => {
    expect(titleSearchKey("FR - Le Voyage (1972) [4K HDR]")).toBe("fr le voyage 1972 4k hdr");
    expect(titleSearchKey("Le Voyage FULL HD")).toBe("le voyage full hd");
    expect(titleSearchKey(undefined)).toBe("");
  });
});

describe("item tags", () => {
  it("collapses languages", () => {
    expect(collapseLanguages([])).toBeUndefined();
    expect(collapseLanguages(["fr", "vostfr", "multi"])).toBe("vostfr");
    expect(collapseLanguages(["fr", "multi"])).toBe("multi");
    expect(collapseLanguages(["fr", "en"])).toBe("multi");
    expect(collapseLanguages(["fr", "fr"])).toBe("fr");
  });

  it("reads category tags with the category's language as weak", () => {
    expect(categoryTags("FR| FILMS 4K")).toEqual({ quality: 4, strong: [], weak: "fr" });
    expect(categoryTags("VOSTFR Séries")).toMatchObject({ strong: ["vostfr"], weak: "fr" });
    // Spanish is no version language: no weak language.
    expect(categoryTags("ES| PELICULAS").weak).toBeUndefined();
  });

  it("prefers the title over the category, strong over weak", () => {
    expect(titleTags("Le Voyage HD", "FR| FILMS 4K")).toEqual({ quality: 2, language: "fr" });
    expect(titleTags("Le Voyage", "FR| FILMS 4K HDR")).toEqual({
      quality: 4,
      hdr: "HDR",
      language: "fr",
    });
    expect(titleTags("[EN] Le Voyage", "VOSTFR")).toEqual({ quality: 0, language: "vostfr" });
    expect(titleTags("[EN] Le Voyage", "FR| FILMS")).toEqual({ quality: 0, language: "en" });
    expect(titleTags("Le Voyage")).toEqual({ quality: 0 });
    expect(mergeTitleTags(emptyTitleTags(), { quality: 0, strong: [], weak: "de" })).toEqual({
      quality: 0,
      language: "de",
    });
  });
});
