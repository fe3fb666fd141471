// The shared catalogues of one language together, for screens that render texts.
import { baseTexts, type BaseTexts } from "./base";
import { UI_LOCALES, type Locale } from "./locale";
import { mainTexts, type MainTexts } from "./main";
import { seriesControlsTexts, type SeriesControlsTexts } from "./seriesControls";

export interface LocaleTexts {
  readonly locale: Locale;
  readonly base: BaseTexts;
  readonly main: MainTexts;
  readonly seriesControls: SeriesControlsTexts;
}

// Built once per language so that a screen gets the same object on every render.
const BY_LOCALE = Object.fromEntries(
  UI_LOCALES.map((locale) => [
    locale,
    {
      locale,
      base: baseTexts(locale),
      main: mainTexts(locale),
      seriesControls: seriesControlsTexts(locale),
    },
  ]),
) as Readonly<Record<Locale, LocaleTexts>>;

/**
 * The catalogues of the given language. The caller passes the store's `locale` read through a
 * selector, so every text changes as soon as the language does.
 */
export function useLocaleTexts(locale: Locale): LocaleTexts {
  return BY_LOCALE[locale];
}
