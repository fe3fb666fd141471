// The base catalogue: names of the views and the short texts of the first screens.
import { isLocale, type Locale } from "../locale";
import { BASE_TEXTS_DE } from "./de";
import { BASE_TEXTS_EN } from "./en";
import { BASE_TEXTS_FR, type BaseTexts } from "./fr";
import { BASE_TEXTS_IT } from "./it";

export type { BaseTexts };
export { BASE_TEXTS_DE, BASE_TEXTS_EN, BASE_TEXTS_FR, BASE_TEXTS_IT };

export const BASE_TEXTS: Readonly<Record<Locale, BaseTexts>> = {
  fr: BASE_TEXTS_FR,
  de: BASE_TEXTS_DE,
  en: BASE_TEXTS_EN,
  it: BASE_TEXTS_IT,
};

/** The base table of the language; the French one for any value outside the four. */
export function baseTexts(locale: string): BaseTexts {
  return isLocale(locale) ? BASE_TEXTS[locale] : BASE_TEXTS_FR;
}
