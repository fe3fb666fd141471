// Category names as shown: without the country or language tag providers put
// in front (*FR| FILMS*, *[DE] SERIEN*), unless two categories would then look alike.

import type { CategoryShape } from "./catalogShapes";

/** Two-letter words that say something about the content, never a country. */
const KEPT_CATEGORY_TAGS: ReadonlySet<string> = new Set(["HD", "SD", "VF", "VO", "DV", "TV", "XX"]);

/** Three-letter country and language codes that are removed. */
const CATEGORY_TAG_CODES: ReadonlySet<string> = new Set(
  (
    "FRA ENG GER DEU ITA ESP SPA POR ARA TUR NLD POL RUS SWE NOR DAN FIN GRE ALB ROU " +
    "BUL HUN CZE SRB HRV BEL SUI AUT USA CAN BRA IND"
  ).split(" "),
);

const CAPITALS = /^[A-Z]{2,3}$/;

export function isCategoryTag(word: string): boolean {
  if (!CAPITALS.test(word)) return false;
  return word.length === 2 ? !KEPT_CATEGORY_TAGS.has(word) : CATEGORY_TAG_CODES.has(word);
}

const BRACKETED_TAG = /^\s*[|[(]\s*([A-Z]{2,3})\s*[|\])]\s*(?:[-–:|]\s*)?/;
const PLAIN_TAG = /^\s*([A-Z]{2,3})\s*[-–:|]\s*/;

/** The name without its leading tag; the name trimmed when it has none or nothing would remain. */
export function cleanCategoryName(name: unknown): string {
  const text =
    typeof name === "string" ? name : name === null || name === undefined ? "" : String(name);
  const match = BRACKETED_TAG.exec(text) ?? PLAIN_TAG.exec(text);
  if (!match || !isCategoryTag(match[1])) return text.trim();
  return text.slice(match[0].length).trim() || text.trim();
}

const cache = new WeakMap<readonly CategoryShape[], ReadonlyMap<string, string>>();

/** `category_id` as text → the name shown; the full name where cleaned names would collide. Cached per list. */
export function categoryDisplayNames(
  categories: readonly CategoryShape[],
): ReadonlyMap<string, string> {
  const hit = cache.get(categories);
  if (hit) return hit;
  const cleaned = categories.map((c) => cleanCategoryName(c.category_name));
  const counts = new Map<string, number>();
  for (const name of cleaned) {
    const folded = name.toLowerCase();
    counts.set(folded, (counts.get(folded) ?? 0) + 1);
  }
  const names = new Map<string, string>();
  categories.forEach((category, i) => {
    const name = cleaned[i];
    const full = typeof category.category_name === "string" ? category.category_name.trim() : name;
    names.set(
      String(category.category_id),
      (counts.get(name.toLowerCase()) ?? 0) > 1 ? full : name,
    );
  });
  cache.set(categories, names);
  return names;
}
