// Index of region and language names in several languages, built once from
// the platform's display names (CLDR data: engines may differ slightly).

import {
  ambiguousCountryNames,
  languageCodes,
  nameIndexLocales,
  nativeCountryNames,
  regionCodes,
  regionLanguages,
} from "./categoryLanguageTables";
import { normalizeCategoryName } from "./categoryNames";

interface NameIndex {
  /** One-word normalised name → language. */
  words: Map<string, string>;
  /** [" NAME OF WORDS ", language], longest first. */
  phrases: [string, string][];
}

/** A region's language; "x-" and the code for a region without one of its own. */
export function regionLanguage(region: string): string {
  return regionLanguages.get(region) ?? "x-" + region.toLowerCase();
}

function displayNames(locale: string, type: "region" | "language"): Intl.DisplayNames | undefined {
  try {
    return new Intl.DisplayNames([locale], { type, fallback: "none" });
  } catch {
    return undefined;
  }
}

function nameOf(names: Intl.DisplayNames | undefined, code: string): string {
  try {
    return names?.of(code) ?? "";
  } catch {
    return "";
  }
}

export function buildNameIndex(): NameIndex {
  const index: NameIndex = { words: new Map(), phrases: [] };
  const add = (name: string, language: string) => {
    if (!name) return;
    const n = normalizeCategoryName(name).trim();
    if (n.length < 4 || ambiguousCountryNames.has(n)) return;
    if (n.includes(" ")) index.phrases.push([" " + n + " ", language]);
    else if (!index.words.has(n)) index.words.set(n, language);
  };
  for (const locale of nameIndexLocales) {
    const regions = displayNames(locale, "region");
    for (const code of regionCodes) add(nameOf(regions, code), regionLanguage(code));
    const languages = displayNames(locale, "language");
    for (const code of languageCodes) add(nameOf(languages, code), code);
  }
  for (const [name, language] of nativeCountryNames) add(name, language);
  index.phrases.sort((a, b) => b[0].length - a[0].length);
  return index;
}

let builtIndex: NameIndex | undefined;

export function matchNameIndex(name: string): string | undefined {
  builtIndex ??= buildNameIndex();
  const padded = normalizeCategoryName(name);
  for (const [phrase, language] of builtIndex.phrases) if (padded.includes(phrase)) return language;
  for (const word of padded.trim().split(" ")) {
    const language = builtIndex.words.get(word);
    if (language) return language;
  }
  return undefined;
}
