import { describe, expect, it } from "vitest";
import { hasPlainOrder, orderByKeys, type SortKey } from "./sortingOrder";

function random(seed: number) {
  return () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed / 0x7fffffff;
  };
}

/** What the order must equal: one comparison per pair, ties and keyless items in list order. */
function reference(keys: readonly SortKey[], collator: Intl.Collator): number[] {
  const keyed = keys.map((_, i) => i).filter((i) => keys[i] !== undefined);
  const keyless = keys.map((_, i) => i).filter((i) => keys[i] === undefined);
  keyed.sort((a, b) => {
    const x = keys[a]!;
    const y = keys[b]!;
    const c = typeof x === "string" ? collator.compare(x, y as string) : (y as number) - x;
    return c || a - b;
  });
  return keyed.concat(keyless);
}

const PLAIN = "abcdefghijklmnopqrstuvwxyz0123456789 ";
const OTHER = ["é", "e\u0301", "ø", "å", "ß", "я", "а", "ع", "千", "-", "ch", "aa", "y", "z"];

function textKeys(rnd: () => number, count: number, mixed: boolean): SortKey[] {
  return Array.from({ length: count }, () => {
    if (rnd() < 0.1) return undefined;
    let s = "";
    for (let i = 0, n = Math.floor(rnd() * 5); i < n; i++)
      s +=
        mixed && rnd() < 0.3
          ? OTHER[Math.floor(rnd() * OTHER.length)]
          : PLAIN[Math.floor(rnd() * PLAIN.length)];
    return s;
  });
}

describe("orderByKeys", () => {
  it.each([
    ["en", false],
    ["fr", true],
    ["de", true],
    // Locales whose collation breaks code-unit order for plain letters.
    ["da", false],
    ["lt", true],
    ["et", false],
    ["ja", true],
  ])("orders texts exactly as the collator does (%s, mixed scripts: %s)", (locale, mixed) => {
    const collator = new Intl.Collator(locale);
    const rnd = random(locale.length * 97 + (mixed ? 1 : 0));
    for (let round = 0; round < 20; round++) {
      const keys = textKeys(rnd, 300, mixed);
      expect(orderByKeys(keys, collator)).toEqual(reference(keys, collator));
    }
  });

  it("keeps list order between keys the collator finds equal", () => {
    const collator = new Intl.Collator("fr");
    const keys = ["e\u0301t\u00e9", "b", "\u00e9t\u00e9", "e\u0301te\u0301", "a"];
    expect(orderByKeys(keys, collator)).toEqual([4, 1, 0, 2, 3]);
  });

  it("orders numbers largest first, ties and missing keys in list order", () => {
    const rnd = random(5);
    for (let round = 0; round < 20; round++) {
      const keys: SortKey[] = Array.from({ length: 400 }, () =>
        rnd() < 0.1
          ? undefined
          : Math.floor(rnd() * 50) * (rnd() < 0.5 ? 1e10 : 1) + (rnd() < 0.2 ? 0.5 : 0),
      );
      expect(orderByKeys(keys)).toEqual(reference(keys, new Intl.Collator("en")));
    }
    expect(orderByKeys([3, -1, NaN, Infinity, 3, 0])).toEqual([3, 0, 4, 5, 1, 2]);
  });

  it("handles empty, single and all-keyless lists", () => {
    expect(orderByKeys([])).toEqual([]);
    expect(orderByKeys(["x"])).toEqual([0]);
    expect(orderByKeys([undefined, undefined])).toEqual([0, 1]);
  });
});

describe("hasPlainOrder", () => {
  it.each([
    ["en-US", true],
    ["fr-FR", true],
    ["de", true],
    ["it", true],
    ["da", false],
    ["nb", false],
    ["et", false],
    ["lt", false],
    ["de-u-co-phonebk", false],
  ])("%s → %s", (locale, plain) => {
    expect(hasPlainOrder(new Intl.Collator(locale))).toBe(plain);
  });

  it("agrees with the collator on every pair of plain keys for the languages it trusts", () => {
    const rnd = random(11);
    const words = Array.from({ length: 600 }, () => {
      let s = "";
      for (let i = 0, n = Math.floor(rnd() * 5); i < n; i++)
        s += PLAIN[Math.floor(rnd() * PLAIN.length)];
      return s;
    });
    // Letter pairs that some collations treat as one letter.
    words.push("ch", "cz", "cs", "dz", "ll", "aa", "ij", "ss", "ae", "oe", "c h", "a a");
    for (const locale of ["en", "fr", "de", "it", "es", "pt", "nl"]) {
      const collator = new Intl.Collator(locale);
      expect(hasPlainOrder(collator)).toBe(true);
      const disagree: string[] = [];
      for (const a of words)
        for (const b of words.slice(0, 60))
          if (Math.sign(collator.compare(a, b)) !== (a < b ? -1 : a > b ? 1 : 0))
            disagree.push(`${a}|${b}`);
      expect(disagree, locale).toEqual([]);
    }
  });
});
