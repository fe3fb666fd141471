// The guide's steps, in order, and the names on its language buttons.
export const QUICK_START_STEPS = ["app", "source", "languages"] as const;

export type QuickStartStep = (typeof QUICK_START_STEPS)[number];

export const uiLanguageNames: Readonly<Record<string, string>> = {
  fr: "Français",
  de: "Deutsch",
  en: "English",
  it: "Italiano",
};

/** The name written on a language button; a locale without one shows its code. */
export function uiLanguageName(locale: string): string {
  return Object.hasOwn(uiLanguageNames, locale) ? uiLanguageNames[locale] : locale.toUpperCase();
}

export function previousStep(step: QuickStartStep): QuickStartStep | null {
  const index = QUICK_START_STEPS.indexOf(step);
  return index > 0 ? QUICK_START_STEPS[index - 1] : null;
}
