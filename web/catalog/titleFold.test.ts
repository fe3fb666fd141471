import { describe, expect, it } from "vitest";
import { stripAccents } from "./titleFold";

const MARKS = /[\u0300-\u036f]/g;
const byNormalize = (text: string) => text.normalize("NFD").replace(MARKS, "");

describe("stripAccents", () => {
  it("agrees with the decomposition for every code unit", () => {
    const wrong: number[] = [];
    for (let c = 0; c < 0x10000; c++) {
      const unit = String.fromCharCode(c);
      if (stripAccents(unit) !== byNormalize(unit)) wrong.push(c);
    }
    expect(wrong).toEqual([]);
    expect(stripAccents("amélie à l'été")).toBe("amelie a l'ete");
  });

  // Marks outside U+0300-U+036F are reordered rather than removed, Hangul splits into
  // several letters, astral characters come in pairs: the table cannot say those alone.
  it.each([
    "a\u0591\u0316b",
    "ẛ̣ ệ",
    "한국 영화",
    "\u0958\u093c",
    "\u{1D15E} 𝅗𝅥",
    "\ud800 lone",
    "\u0301e\u0301",
  ])("%j as the decomposition has it", (text) => {
    expect(stripAccents(text)).toBe(byNormalize(text));
  });
});
