// The language of a category from its name alone (*FR| FILMS*, *Cinéma
// français*, *SVERIGE HD*), language names for the pickers, and the
// categories that the viewer's language choice hides.

import {
  fixedLanguageNames,
  languageNamePatterns,
  languageTagCodes,
  notCountryCodes,
  regionLanguages,
} from "./categoryLanguageTables";
import { matchNameIndex, regionLanguage } from "./categoryNameIndex";
import type { CategoryShape } from "./catalogShapes";

export { normalizeCategoryName } from "./categoryNames";
export { buildNameIndex, matchNameIndex, regionLanguage } from "./categoryNameIndex";

const PREFIX_CODE = /^\s*[|[(]?\s*([A-Za-z]{2,3})\s*[|\]):•–-]/;
const BRACKETED_CODE = /[|[(]\s*([A-Z]{2,3})\s*[|\])]/;
const SUFFIX_CODE = /[|:–-]\s*([A-Z]{2,3})\s*$/;

function codesOf(name: string): string[] {
  const codes: string[] = [];
  for (const pattern of [PREFIX_CODE, BRACKETED_CODE, SUFFIX_CODE]) {
    const m = pattern.exec(name);
    if (m) codes.push(m[1]);
  }
  return codes;
}

export function detectCategoryLanguage(name: string): string | undefined {
  const codes = codesOf(name);
  for (const code of codes) {
    const language = languageTagCodes.get(code.toUpperCase());
    if (language) return language;
  }
  for (const [language, pattern] of languageNamePatterns) if (pattern.test(name)) return language;
  const indexed = matchNameIndex(name);
  if (indexed) return indexed;
  for (const code of codes) {
    // A bare region code only counts written in capitals: "SE | Filmer", not "se".
    if (code.length === 2 && code === code.toUpperCase() && !notCountryCodes.has(code)) {
      return regionLanguage(code);
    }
  }
  return undefined;
}

// One entry per distinct category name for the life of the page; a catalogue
// has a few thousand names at most.
const languageCache = new Map<string, string | null>();

export function categoryLanguage(name: unknown): string | undefined {
  const text = typeof name === "string" ? name : "";
  let language = languageCache.get(text);
  if (language === undefined) {
    language = detectCategoryLanguage(text) ?? null;
    languageCache.set(text, language);
  }
  return language ?? undefined;
}

/** "x-se" → "sv": a pseudo code of a region that has one language of its own. */
export function collapseRegionCode(code: string): string {
  if (!/^x-[a-z]{2}$/.test(code)) return code;
  return regionLanguages.get(code.slice(2).toUpperCase()) ?? code;
}

const displayNameCache = new Map<string, Intl.DisplayNames | null>();

function displayNames(locale: string, type: "region" | "language"): Intl.DisplayNames | null {
  const key = type + ":" + locale;
  let names = displayNameCache.get(key);
  if (names === undefined) {
    try {
      names = new Intl.DisplayNames([locale], { type, fallback: "none" });
    } catch {
      names = null;
    }
    displayNameCache.set(key, names);
  }
  return names;
}

function capitalise(name: string, locale: string): string {
  const first = String.fromCodePoint(name.codePointAt(0) ?? 0);
  try {
    return first.toLocaleUpperCase(locale) + name.slice(first.length);
  } catch {
    return first.toUpperCase() + name.slice(first.length);
  }
}

/** The name of a language or pseudo code in an interface locale. */
export function languageName(code: string, locale: string): string {
  const fixed = fixedLanguageNames.get(code);
  if (fixed) return fixed[locale] ?? fixed.en;
  const region = code.startsWith("x-") ? code.slice(2).toUpperCase() : undefined;
  const asked = region ?? code;
  let name: string | undefined;
  try {
    name = displayNames(locale, region ? "region" : "language")?.of(asked);
  } catch {
    name = undefined;
  }
  if (name && name !== asked) return capitalise(name, locale);
  return asked.toUpperCase();
}

interface CategoryLanguageCount {
  languages: { group: string; count: number }[];
  unlabelled: number;
}

export function countCategoryLanguages(names: Iterable<unknown>): CategoryLanguageCount {
  const counts = new Map<string, number>();
  let unlabelled = 0;
  for (const name of names) {
    const language = categoryLanguage(name);
    if (language) counts.set(language, (counts.get(language) ?? 0) + 1);
    else unlabelled++;
  }
  // Array.prototype.sort is stable: equal counts keep the order first met.
  const languages = Array.from(counts, ([group, count]) => ({ group, count })).sort(
    (a, b) => b.count - a.count,
  );
  return { languages, unlabelled };
}

/**
 * The `category_id`s (as text) that the content-language choice hides.
 * `contentLanguages` undefined/null means no choice; an empty list is a choice.
 */
export function languageHiddenCategoryIds(
  categories: readonly CategoryShape[],
  contentLanguages: readonly string[] | null | undefined,
  unlabelledShown: boolean,
  allLanguages: boolean,
): Set<string> {
  const hidden = new Set<string>();
  if (!contentLanguages || allLanguages) return hidden;
  const chosen = new Set(contentLanguages.map(collapseRegionCode));
  let hiddenCount = 0;
  for (const category of categories) {
    const language = categoryLanguage(category.category_name);
    if (language ? !chosen.has(language) : !unlabelledShown) {
      hidden.add(String(category.category_id));
      hiddenCount++;
    }
  }
  // Hiding everything would leave an empty page; show all instead.
  if (hiddenCount === categories.length) hidden.clear();
  return hidden;
}
