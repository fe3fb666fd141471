import { describe, expect, it } from "vitest";
import {
  episodeTitle,
  nameCollator,
  nameSortKey,
  titleMatchKey,
  titleSortKey,
  tmdbSearchTitle,
} from "./titleHelpers";

describe("tmdbSearchTitle and titleMatchKey", () => {
  it.each([
    ["|FR| Le Voyage (2019) 4K", "Le Voyage", "le voyage"],
    ["[MULTI] Le Voyage", "Le Voyage", "le voyage"],
    ["FR - Élan Vital (1999) [HDR]", "Élan Vital", "elan vital"],
    ["fr: Le Voyage vostfr", "Le Voyage", "le voyage"],
    ["Le Voyage - ", "Le Voyage", "le voyage"],
    ["Tom & Jerry", "Tom & Jerry", "tom and jerry"],
    ["Voyage 1080p VFF", "Voyage", "voyage"],
    // "VO" inside a word stays.
    ["Voyou", "Voyou", "voyou"],
    ["", "", ""],
  ])("%s", (title, search, key) => {
    expect(tmdbSearchTitle(title)).toBe(search);
    expect(titleMatchKey(title)).toBe(key);
  });
});

describe("titleSortKey", () => {
  it("equals the matching key for Latin titles", () => {
    for (const t of ["Le Voyage", "Élan Vital", "Tom & Jerry", "2012"])
      expect(titleSortKey(t)).toBe(titleMatchKey(t));
  });

  // The matching key leaves these empty or reduced to a number; the sort key must not.
  it.each([
    ["الرحلة", "", "الرحلة"],
    ["Москва 2", "2", "москва 2"],
    ["Ἰλιάς", "", "ἰλιάς"],
    ["千と千尋の神隠し", "", "千と千尋の神隠し"],
    ["|AR| الرحلة (2019)", "", "الرحلة"],
  ])("keeps a non-Latin title's letters: %s", (title, matchKey, sortKey) => {
    expect(titleMatchKey(title)).toBe(matchKey);
    expect(titleSortKey(title)).toBe(sortKey);
  });

  it("sorts non-Latin titles among themselves by the interface language's collation", () => {
    // Exact placement of scripts comes from the engine's collation data (CLDR root order).
    const titles = ["Яблоко", "Арбуз", "Ёлка", "Banane", "Абрикос"];
    const sorted = titles
      .map((name) => ({ name, key: nameSortKey({ name }) }))
      .sort((a, b) => nameCollator("fr").compare(a.key, b.key))
      .map((x) => x.name);
    expect(sorted).toEqual(["Banane", "Абрикос", "Арбуз", "Ёлка", "Яблоко"]);
  });

  it("sorts on the display title", () => {
    expect(nameSortKey({ name: "FR - Le Voyage (1972) [4K HDR]" })).toBe("le voyage");
  });
});

describe("episodeTitle", () => {
  const series = { name: "Ma Série" };
  it.each([
    [{ season: 1, number: 2, title: "Le Retour" }, "Ma Série · S1 E2 · Le Retour"],
    [{ season: 1, number: 2, title: "" }, "Ma Série · S1 E2"],
    [
      { season: 1, number: 2, title: "Ma Série - s01 e02 - Le Retour" },
      "Ma Série · Ma Série - s01 e02 - Le Retour",
    ],
    [{ season: 3, number: 10, title: "Voyages1E2" }, "Ma Série · S3 E10 · Voyages1E2"],
  ])("%j", (episode, title) => {
    expect(episodeTitle(series, episode)).toBe(title);
  });

  // The player's own titles: a code of the title's own as a whole word only, spaces trimmed.
  it.each([
    ["S02E05 Pilot", "Show · S02E05 Pilot"],
    ["s2 e5 - Pilot", "Show · s2 e5 - Pilot"],
    ["Pilot", "Show · S2 E5 · Pilot"],
    ["", "Show · S2 E5"],
    ["  Pilot ", "Show · S2 E5 · Pilot"],
    // Not a whole word: the mark is added.
    ["XS02E05", "Show · S2 E5 · XS02E05"],
    ["S02E05x", "Show · S2 E5 · S02E05x"],
  ])("%j", (title, expected) => {
    expect(episodeTitle({ name: "Show" }, { title, season: 2, number: 5 })).toBe(expected);
  });
});
