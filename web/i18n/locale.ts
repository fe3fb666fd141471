// The four interface languages, the language chosen at start and the guard for saved values.

export const UI_LOCALES = ["fr", "de", "en", "it"] as const;

export type Locale = (typeof UI_LOCALES)[number];

export const DEFAULT_LOCALE: Locale = "fr";

/** True only for one of the four codes, exactly as written ("FR" or "fr-FR" are not). */
export function isLocale(value: unknown): value is Locale {
  return typeof value === "string" && (UI_LOCALES as readonly string[]).includes(value);
}

/** Mirrors the interface language on the page's root element. */
export function setPageLanguage(locale: Locale): void {
  if (typeof document === "undefined" || !document.documentElement) return;
  document.documentElement.lang = locale;
}

/**
 * The language to start in: the first preferred browser language, then the browser's own,
 * whose first two letters name one of the four; French otherwise, with the page's `lang` left
 * as the page has it.
 */
export function initialLocale(): Locale {
  for (const entry of browserLanguages()) {
    const code = entry.slice(0, 2).toLowerCase();
    if (isLocale(code)) {
      setPageLanguage(code);
      return code;
    }
  }
  return DEFAULT_LOCALE;
}

function browserLanguages(): string[] {
  if (typeof navigator === "undefined" || !navigator) return [];
  const found: string[] = [];
  const preferred: unknown = navigator.languages;
  if (Array.isArray(preferred)) {
    for (const entry of preferred) if (typeof entry === "string") found.push(entry);
  }
  const own: unknown = navigator.language;
  if (typeof own === "string") found.push(own);
  return found;
}
