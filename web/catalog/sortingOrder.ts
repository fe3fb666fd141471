// Ordering positions by precomputed keys: one collator, no key computed inside
// a comparison, and a code-unit shortcut where it gives the collator's answer.

import { nameCollator } from "./titleHelpers";

export type SortKey = number | string | undefined;

let defaultLocale: string | undefined;

/** The platform's default locale, whose collator orders names. */
export function sortLocale(): string {
  defaultLocale ??= new Intl.Collator().resolvedOptions().locale;
  return defaultLocale;
}

/** The one collator of the platform's default locale that orders names. */
function sortCollator(): Intl.Collator {
  return nameCollator(sortLocale());
}

// Languages whose default collation orders lower-case a-z, digits and spaces
// exactly as their code units (Danish "aa", Lithuanian "y" or Estonian "z" do not).
const PLAIN_ORDER_LANGUAGES = new Set(["en", "fr", "de", "it", "es", "pt", "nl"]);
const PLAIN_KEY = /^[a-z0-9 ]*$/;

/** Whether two plain keys may be compared by code units under this collator. */
export function hasPlainOrder(collator: Intl.Collator): boolean {
  const { locale, sensitivity, ignorePunctuation, numeric, collation } = collator.resolvedOptions();
  const language = locale.split("-")[0];
  return (
    PLAIN_ORDER_LANGUAGES.has(language) &&
    sensitivity === "variant" &&
    !ignorePunctuation &&
    !numeric &&
    collation === "default"
  );
}

/** Positions of the list in key order: texts ascending, numbers descending, keyless last, ties in list order. */
export function orderByKeys(
  keys: readonly SortKey[],
  collator: Intl.Collator = sortCollator(),
): number[] {
  const keyed: number[] = [];
  const keyless: number[] = [];
  let text = false;
  for (let i = 0; i < keys.length; i++) {
    const key = keys[i];
    // NaN has no place in an order: it counts as no key.
    if (key === undefined || (typeof key === "number" && Number.isNaN(key))) keyless.push(i);
    else {
      if (keyed.length === 0) text = typeof key === "string";
      keyed.push(i);
    }
  }
  if (text) sortTexts(keyed, keys as readonly string[], collator);
  else sortNumbers(keyed, keys as readonly number[]);
  for (const i of keyless) keyed.push(i);
  return keyed;
}

function sortNumbers(positions: number[], keys: readonly number[]): void {
  const values = new Float64Array(keys.length);
  for (const i of positions) values[i] = keys[i];
  positions.sort((a, b) => values[b] - values[a] || a - b);
}

function sortTexts(positions: number[], keys: readonly string[], collator: Intl.Collator): void {
  const compare = collator.compare;
  // Pairs of plain keys compare by code units, which gives the collator's answer far faster.
  const plain = new Uint8Array(keys.length);
  if (hasPlainOrder(collator))
    for (const i of positions) plain[i] = PLAIN_KEY.test(keys[i]) ? 1 : 0;
  positions.sort((a, b) => {
    const x = keys[a];
    const y = keys[b];
    return (plain[a] & plain[b] ? (x < y ? -1 : x > y ? 1 : 0) : compare(x, y)) || a - b;
  });
}
