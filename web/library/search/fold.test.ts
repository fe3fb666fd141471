import { describe, expect, it } from "vitest";
import {
  cutToCodePoints,
  dropLastCodePoint,
  foldQuery,
  isSearchable,
  isSeparatorName,
} from "./fold";

describe("foldQuery and isSearchable", () => {
  it.each([
    ["a", "a", false],
    [" a ", "a", false],
    ["ab", "ab", true],
    ["a b", "a b", true],
    ["a'b", "a b", true],
    ["Œuvre", "oeuvre", true],
    ["Straße", "strasse", true],
    ["Ægir", "aegir", true],
    ["ÉTÉ à Noël", "ete a noel", true],
    ["Canal+", "canal+", true],
    ["  many   spaces\there\n", "many spaces here", true],
    ["!!!???", "", false],
    ["\u0000\u0007ab\u001b", "ab", true],
    ["e\u0301te\u0301", "ete", true],
    ["a \u0301 b", "a b", true],
    ["😀😀", "😀😀", true],
    ["שלום", "שלום", true],
  ])("%j folds to %j (searchable: %s)", (text, folded, searchable) => {
    expect(foldQuery(text)).toBe(folded);
    expect(isSearchable(text)).toBe(searchable);
  });
});

describe("isSeparatorName", () => {
  it.each([
    ["----- SPORT -----", true],
    ["=== FR ===", true],
    ["═══ Cinéma", true],
    ["▬▬▬", true],
    ["━━━ UK", true],
    ["__x__", false],
    ["Spider-Man", false],
    ["A -- B", false],
    ["-=-=-", false],
  ])("%j → %s", (name, separator) => {
    expect(isSeparatorName(name)).toBe(separator);
  });
});

describe("code points", () => {
  it.each([
    ["abc", 2, "ab"],
    ["a😀b", 2, "a😀"],
    ["😀😀😀", 2, "😀😀"],
    ["abc", 5, "abc"],
  ])("cut %j to %d", (text, max, cut) => {
    expect(cutToCodePoints(text, max)).toBe(cut);
  });

  it.each([
    ["ab😀", "ab"],
    ["ae\u0301", "ae"],
    ["a", ""],
    ["", ""],
  ])("drop the last of %j", (text, left) => {
    expect(dropLastCodePoint(text)).toBe(left);
  });
});
