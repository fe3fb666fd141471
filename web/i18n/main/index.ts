// The main catalogue: one flat table per language, most of the interface's texts.
import type { Locale } from "../locale";
import { fillText } from "../fill";
import type { PlaceholderValues } from "../types";
import { MAIN_TEXTS_DE } from "./de";
import { MAIN_TEXTS_EN } from "./en";
import { MAIN_TEXTS_FR, type MainTextKey, type MainTexts } from "./fr";
import { MAIN_TEXTS_IT } from "./it";

export type { MainTextKey, MainTexts };
export { MAIN_TEXTS_DE, MAIN_TEXTS_EN, MAIN_TEXTS_FR, MAIN_TEXTS_IT };

export const MAIN_TEXTS: Readonly<Record<Locale, MainTexts>> = {
  fr: MAIN_TEXTS_FR,
  de: MAIN_TEXTS_DE,
  en: MAIN_TEXTS_EN,
  it: MAIN_TEXTS_IT,
};

/** The main table of the language. No fallback: the current language is always one of the four. */
export function mainTexts(locale: Locale): MainTexts {
  return MAIN_TEXTS[locale];
}

/** One main text with its placeholders filled. */
export function mainText(locale: Locale, key: MainTextKey, values?: PlaceholderValues): string {
  const text = MAIN_TEXTS[locale][key];
  return values ? fillText(text, values) : text;
}
