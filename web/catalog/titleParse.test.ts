import { describe, expect, it } from "vitest";
import { parseTitle } from "./titleTags";
import { tokenizeTitle } from "./titleTokens";

describe("title keys", () => {
  // The key is folded as a whole where its words are one space apart, and joined
  // word by word elsewhere: both must read as each word folded on its own.
  it.each([
    ["UK: Un Été à Paris (2019)", "uk un ete a paris"],
    ["|ES| Dragón Rojo", "es dragon rojo"],
    ["L'ultimo Faro 4K", "l ultimo faro"],
    ["ΟΔΟΣ ΣΑΣ (2001)", "οδος σας"],
    ["ΟΔΟΣ:ΣΑΣ", "οδος σας"],
    ["Straße İm Süden", "straße im suden"],
    ["Последний Маяк HD", "последнии маяк"],
    ["Le WEB-DL Voyage", "le webdl voyage"],
    ["Le Voyage VOſT", "le voyage"],
    // A leading word of marks alone folds to nothing and takes no space.
    ["\u0301 Le Voyage", "le voyage"],
    ["Le \u0301 Voyage", "le  voyage"],
    ["le voyage", "le voyage"],
  ])("%j", (title, key) => {
    expect(parseTitle(title).key).toBe(key);
  });

  it("reads exotic upper-case forms as the tags they spell", () => {
    expect(parseTitle("Le Voyage VOſT").found.strong).toEqual(["vostfr"]);
  });

  it("reads titles of many words and bracket groups", () => {
    const words = Array.from({ length: 70 }, (_, i) => `W${i}`);
    const title = words.map((w) => `(${w})`).join(" ") + " Fin 4K";
    const { words: tokens, brackets } = tokenizeTitle(title);
    expect(tokens).toHaveLength(72);
    expect(brackets).toHaveLength(70);
    const parsed = parseTitle(title);
    expect(parsed.key).toBe(words.map((w) => w.toLowerCase()).join(" ") + " fin");
    expect(parsed.found.quality).toBe(4);
  });

  it("keeps the order in which the found tags got their fields", () => {
    expect(Object.keys(parseTitle("[EN] Le Voyage HDR").found)).toEqual([
      "quality",
      "strong",
      "weak",
      "hdr",
    ]);
    expect(Object.keys(parseTitle("[HDR] [EN] Le Voyage").found)).toEqual([
      "quality",
      "strong",
      "hdr",
      "weak",
    ]);
  });
});
