import { describe, expect, it } from "vitest";
import {
  buildNameIndex,
  collapseRegionCode,
  countCategoryLanguages,
  detectCategoryLanguage,
  languageHiddenCategoryIds,
  languageName,
  normalizeCategoryName,
  regionLanguage,
} from "./categoryLanguages";
import {
  languageCodes,
  languageTagCodes,
  nativeCountryNames,
  regionCodes,
  regionLanguages,
} from "./categoryLanguageTables";

describe("tables", () => {
  it("hold the documented number of entries", () => {
    expect(new Set(regionCodes).size).toBe(210);
    expect(regionLanguages.size).toBe(119);
    expect(new Set(languageCodes).size).toBe(82);
    expect(nativeCountryNames.length).toBe(51);
    expect(languageTagCodes.size).toBe(45);
  });
});

describe("normalizeCategoryName", () => {
  it("strips accents, upper-cases and pads", () => {
    expect(normalizeCategoryName("Cinéma  français|HD")).toBe(" CINEMA FRANCAIS HD ");
    expect(normalizeCategoryName("")).toBe("  ");
  });
});

describe("detectCategoryLanguage", () => {
  // Rows that reach the name index depend on the engine's CLDR display names.
  it.each([
    ["FR| FILMS", "fr"],
    ["|FR| FILMS", "fr"],
    ["[FR] FILMS", "fr"],
    ["Films (FR)", "fr"],
    ["FILMS - FR", "fr"],
    ["vf - Films", "fr"],
    ["Films (fr)", undefined],
    ["Cinéma français", "fr"],
    ["|DE| SERIEN", "de"],
    ["UK: Movies", "en"],
    ["United States", "en"], // phrase index (CLDR)
    ["ALLEMAGNE", "de"], // French region name (CLDR)
    ["SVERIGE HD", "sv"],
    ["SE | Filmer", "sv"],
    ["se | Filmer", undefined],
    ["ZZ | Filmer", "x-zz"],
    ["HD | Sport", undefined],
    ["VIP | Sport", undefined],
    ["EX YU FILMOVI", "x-yu"],
    ["BALKAN", "x-yu"],
    ["SCHWEIZ", "x-ch"],
    ["CH| Filme", "x-ch"],
    ["AFRIQUE", "x-002"],
    ["ASIA", "x-142"],
    ["JORDAN", undefined],
    ["ÖSTERREICH", "de"], // the pattern needs an ASCII boundary; the native names catch it
    ["SPORT", undefined],
    ["", undefined],
  ])("%s → %s", (name, language) => {
    expect(detectCategoryLanguage(name)).toBe(language);
  });
});

describe("name index", () => {
  it("keeps the first language of a word and never indexes short or ambiguous names", () => {
    const index = buildNameIndex();
    expect(index.words.get("FRANCE")).toBe("fr");
    expect(index.words.has("JORDAN")).toBe(false);
    expect(index.words.has("IRAN")).toBe(true);
    expect([...index.words.keys()].every((w) => w.length >= 4)).toBe(true);
    const lengths = index.phrases.map(([p]) => p.length);
    expect(lengths).toEqual([...lengths].sort((a, b) => b - a));
    expect(index.phrases.every(([p]) => p.startsWith(" ") && p.endsWith(" "))).toBe(true);
  });
});

describe("region codes", () => {
  it.each([
    ["x-se", "sv"],
    ["x-ch", "x-ch"],
    ["x-zz", "x-zz"],
    ["x-002", "x-002"],
    ["fr", "fr"],
  ])("collapseRegionCode(%s) = %s", (code, collapsed) => {
    expect(collapseRegionCode(code)).toBe(collapsed);
  });

  it("gives a pseudo code to regions without a language of their own", () => {
    expect(regionLanguage("SE")).toBe("sv");
    expect(regionLanguage("NG")).toBe("x-ng");
  });
});

// Chromium ships trimmed ICU data without the names of continents ("002", "142"),
// so there a continent falls back to its code; Node's full ICU data has them.
const inChromium = /Chrome\//.test(globalThis.navigator?.userAgent ?? "");

describe("languageName", () => {
  // Display names come from the engine's CLDR data; apart from continents these agree across engines.
  it.each([
    ["x-yu", "it", "Ex Jugoslavia"],
    ["x-yu", "es", "Former Yugoslavia"],
    ["x-002", "fr", inChromium ? "002" : "Afrique"],
    ["x-ch", "de", "Schweiz"],
    ["sv", "fr", "Suédois"],
    ["de", "en", "German"],
    ["qq", "fr", "QQ"],
    ["x-qq", "fr", "QQ"],
    ["1", "fr", "1"],
  ])("%s in %s", (code, locale, name) => {
    expect(languageName(code, locale)).toBe(name);
  });
});

describe("countCategoryLanguages", () => {
  it("orders by count, ties by first appearance", () => {
    const names = ["DE| A", "FR| A", "SPORT", "FR| B", "IT| A", "DE| B", undefined];
    expect(countCategoryLanguages(names)).toEqual({
      languages: [
        { group: "de", count: 2 },
        { group: "fr", count: 2 },
        { group: "it", count: 1 },
      ],
      unlabelled: 2,
    });
  });
});

describe("languageHiddenCategoryIds", () => {
  const categories = [
    { category_id: "1", category_name: "|FR| FILMS" },
    { category_id: "2", category_name: "|DE| SERIEN" },
    { category_id: "3", category_name: "SPORT" },
    { category_id: "4", category_name: "SE | Filmer" },
  ];
  const hidden = (
    ...args: Parameters<typeof languageHiddenCategoryIds> extends [unknown, ...infer R] ? R : never
  ) => [...languageHiddenCategoryIds(categories, ...args)].sort();

  it.each([
    ["no choice", undefined, true, false, []],
    ["all languages on", ["fr"], true, true, []],
    ["fr, unlabelled shown", ["fr"], true, false, ["2", "4"]],
    ["fr, unlabelled hidden", ["fr"], false, false, ["2", "3", "4"]],
    ["a stored region code", ["fr", "x-se"], true, false, ["2"]],
    ["empty choice", [], true, false, ["1", "2", "4"]],
    ["a choice that would hide all", ["it"], false, false, []],
  ] as const)("%s", (_label, languages, unlabelled, all, ids) => {
    expect(hidden(languages, unlabelled, all)).toEqual(ids);
  });

  it("hides nothing when everything would be hidden", () => {
    expect(
      languageHiddenCategoryIds([{ category_id: 7, category_name: "DE| X" }], [], true, false).size,
    ).toBe(0);
  });
});
