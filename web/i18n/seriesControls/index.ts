// The series-and-controls catalogue: season and episode labels, full-screen and close buttons.
import type { Locale } from "../locale";
import { SERIES_CONTROLS_TEXTS_DE } from "./de";
import { SERIES_CONTROLS_TEXTS_EN } from "./en";
import { SERIES_CONTROLS_TEXTS_FR, type SeriesControlsTexts } from "./fr";
import { SERIES_CONTROLS_TEXTS_IT } from "./it";

export type { SeriesControlsTexts };

export const SERIES_CONTROLS_TEXTS: Readonly<Record<Locale, SeriesControlsTexts>> = {
  fr: SERIES_CONTROLS_TEXTS_FR,
  de: SERIES_CONTROLS_TEXTS_DE,
  en: SERIES_CONTROLS_TEXTS_EN,
  it: SERIES_CONTROLS_TEXTS_IT,
};

/** The series-and-controls table of the language. No fallback, like the main catalogue. */
export function seriesControlsTexts(locale: Locale): SeriesControlsTexts {
  return SERIES_CONTROLS_TEXTS[locale];
}
