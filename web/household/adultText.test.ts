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
    ["", false, false],
  ])("%s", (text, category, title) => {
    expect(isAdultText(text)).toBe(category);
    expect(isAdultText(text, { title: true })).toBe(title);
  });

  it("never fails on other values", () => {
    expect(isAdultText(undefined)).toBe(false);
    expect(isAdultText(42)).toBe(false);
  });
});
