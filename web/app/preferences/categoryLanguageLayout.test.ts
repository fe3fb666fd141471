import { describe, expect, it } from "vitest";
import { pickerLayout, toggleLanguage, type LanguageGroup } from "./categoryLanguageLayout";

const groups = (...entries: [string, number][]): LanguageGroup[] =>
  entries.map(([group, count]) => ({ group, count }));
const order = (list: LanguageGroup[]) => list.map((g) => g.group);

describe("pickerLayout", () => {
  it.each([
    {
      name: "the interface language first, then the usual ones present",
      count: groups(["ar", 9], ["fr", 8], ["tr", 5], ["en", 3], ["de", 1]),
      locale: "de",
      languages: null,
      first: ["de", "fr", "en", "ar"],
      further: ["tr"],
    },
    {
      name: "an interface language absent from the catalogue is skipped",
      count: groups(["fr", 8], ["ar", 6], ["nl", 2]),
      locale: "de",
      languages: null,
      first: ["fr", "ar"],
      further: ["nl"],
    },
    {
      name: "one preferred group present: the six most frequent instead",
      count: groups(["tr", 9], ["nl", 8], ["fr", 7], ["pl", 6], ["ru", 5], ["sv", 4], ["el", 3]),
      locale: "en",
      languages: null,
      first: ["tr", "nl", "fr", "pl", "ru", "sv"],
      further: ["el"],
    },
    {
      name: "groups only selected come after the preferred ones, by count",
      count: groups(["fr", 9], ["nl", 4], ["en", 3], ["sv", 2], ["pl", 5]),
      locale: "fr",
      languages: ["sv", "nl"],
      first: ["fr", "en", "nl", "sv"],
      further: ["pl"],
    },
  ])("$name", ({ count, locale, languages, first, further }) => {
    const layout = pickerLayout(count, locale, languages);
    expect(order(layout.first)).toEqual(first);
    expect(order(layout.further)).toEqual(further);
  });

  it("selects region codes as their language", () => {
    const layout = pickerLayout(groups(["de", 3], ["fr", 2]), "fr", ["x-at", "fr"]);
    expect([...layout.selected].sort()).toEqual(["de", "fr"]);
  });
});

describe("toggleLanguage", () => {
  it.each([
    ["adds a group", ["fr"], "de", ["fr", "de"]],
    ["removes a group", ["fr", "de"], "fr", ["de"]],
    ["removing the last gives all languages", ["fr"], "fr", null],
  ])("%s", (_, selected, group, expected) => {
    expect(toggleLanguage(new Set(selected), group)).toEqual(expected);
  });
});
