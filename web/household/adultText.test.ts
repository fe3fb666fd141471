import { describe, expect, it } from "vitest";
import { isAdultText } from "./adultText";

describe("isAdultText", () => {
  it.each([
    // [text, as a category, as a title]
    ["XXX", true, true],
    ["Films X", true, true],
    ["+18 Cinéma", true, true],
    ["18+ Cinema", true, true],
    ["Cinéma 🔞", true, true],
    ["Sexe et cinéma", true, false],
    ["Érotique", true, true],
    ["FSK 18", true, false],
    ["Interdit aux moins de 18 ans", true, false],
    ["FR | -18", true, false],
    ["(-18) Nuit", true, false],
    ["Adult Contemporary Hits", false, false],
    ["Young Adult", false, false],
    ["Jeunes adultes", false, false],
    ["Sport 2018+", false, false],
    ["Météo -18h", false, false],
    ["Temp -18.5", false, false],
    ["Ab 18 Uhr", false, false],
    ["Pornichet plage", false, false],
    ["Essex News", false, false],
    ["Charme", true, false],
    ["Sesso", true, false],
    ["Erwachsene", true, false],
    ["Classé X", true, false],
    ["V.M. 18", true, false],
    ["Ab 18", true, false],
    ["Dorcel TV", true, true],
    ["ＸＸＸ", true, true],
    ["ſexy", true, true],
    ["Der Sexfilm", true, true],
    ["KINO 🔞", true, true],
    ["Kelvin \u212Aelvin", false, false],
    ["Young adults' choice", false, false],
    ["Pornic, la ville", false, false],
    ["", false, false],
  ])("%s", (text, category, title) => {
    expect(isAdultText(text)).toBe(category);
    expect(isAdultText(text, { title: true })).toBe(title);
  });

  it.each([
    ["a long run of spaces after 18", `18${" ".repeat(50_000)}x`, false],
    ["a long run of letters", `${"x".repeat(50_000)}a`, false],
    ["combining marks", "e\u0301".repeat(20_000), false],
    ["many -18 marks, the first at the start", `${"-18".repeat(20_000)}h`, true],
    ["many 18 marks glued to digits", `${"x018".repeat(20_000)}`, false],
    ["young adults repeated", `${"young ".repeat(10_000)}adultes`, false],
    ["an adult word at the end of a long text", `${"a ".repeat(20_000)}xxx`, true],
  ])("answers %s as a category", (_, text, adult) => {
    expect(isAdultText(text)).toBe(adult);
  });

  it("never fails on other values", () => {
    expect(isAdultText(undefined)).toBe(false);
    expect(isAdultText(42)).toBe(false);
  });
});
