import { describe, expect, it } from "vitest";
import { fromWire, toWire } from "./wireText";

describe("texts on the way from a worker", () => {
  it.each([
    ["plain ASCII", { name: "Arrival (2016)", n: 1 }],
    ["accents and typographic marks", { name: "Amélie – l’été « 4K »", list: ["Ça", "ñ"] }],
    ["characters beyond the basic plane", { name: "Film 🎬 𝄞" }],
    ["a lone surrogate", { name: "broken \uD83D end" }],
    ["line separators and escapes", { name: 'a\u2028b\u2029c\n"q"\\' }],
    ["non-ASCII keys", { clé: "valeur", 日本: [1, "語"] }],
    // Longer than a slice: written by the counting path, not the kept buffer.
    ["a text of millions of units", { name: "é".repeat(700_000) + "x".repeat(3_500_000) }],
  ])("%s: ASCII bytes that parse back to the same value", (_, value) => {
    const bytes = toWire(JSON.stringify(value));
    expect(bytes.every((b) => b < 0x80)).toBe(true);
    expect(JSON.parse(fromWire(bytes))).toEqual(value);
  });

  it("gives bytes of their own: a later text does not change an earlier one", () => {
    const first = toWire(JSON.stringify(["été"]));
    const copy = first.slice();
    toWire(JSON.stringify(["ñññññññññ"]));
    expect(first).toEqual(copy);
  });
});
