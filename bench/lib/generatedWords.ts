// Seeded made-up words for generated catalogues, so every engine and every run times the
// same lists.

/** A small fast seeded generator of numbers in [0, 1). */
export function random(seed: number): () => number {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const SYLLABLES = [
  "la",
  "mo",
  "ri",
  "ven",
  "tur",
  "é",
  "bel",
  "cor",
  "dan",
  "sé",
  "nu",
  "ti",
  "gra",
  "pho",
  "zen",
  "qu",
  "ar",
  "lin",
];

/** `count` capitalised words of one to three syllables. */
export function makeWords(rnd: () => number, count: number): string[] {
  return Array.from({ length: count }, () => {
    let w = "";
    for (let i = 0, n = 1 + Math.floor(rnd() * 3); i < n; i++)
      w += SYLLABLES[Math.floor(rnd() * SYLLABLES.length)];
    return w[0].toUpperCase() + w.slice(1);
  });
}

/** The spellings providers give one film: tags, years and language prefixes. */
export const TITLE_FORMS: readonly ((t: string, y: number) => string)[] = [
  (t, y) => `FR - ${t} (${y}) [4K HDR]`,
  (t, y) => `${t} ${y} MULTI 1080p`,
  (t) => `|NF| ${t}`,
  (t, y) => `${t} (${y})`,
  (t) => `${t} FULL HD VF`,
  (t, y) => `[EN] ${t} (${y})`,
  (t) => `${t} (VOSTFR)`,
  (t, y) => `${t} - ${y}`,
  (t) => `VF HD - ${t}`,
  (t, y) => `${t} (${y}) WEB-DL HEVC`,
];
