// Interface language and text catalogues.
export { DEFAULT_LOCALE, UI_LOCALES, initialLocale, isLocale, setPageLanguage } from "./locale";
export type { Locale } from "./locale";
export { fillText } from "./fill";
export type { PlaceholderValues, TextShape } from "./types";
export {
  BASE_TEXTS,
  BASE_TEXTS_DE,
  BASE_TEXTS_EN,
  BASE_TEXTS_FR,
  BASE_TEXTS_IT,
  baseTexts,
} from "./base";
export type { BaseTexts } from "./base";
export {
  MAIN_TEXTS,
  MAIN_TEXTS_DE,
  MAIN_TEXTS_EN,
  MAIN_TEXTS_FR,
  MAIN_TEXTS_IT,
  mainText,
  mainTexts,
} from "./main";
export type { MainTextKey, MainTexts } from "./main";
export { SERIES_CONTROLS_TEXTS, seriesControlsTexts } from "./seriesControls";
export type { SeriesControlsTexts } from "./seriesControls";
export { moduleTexts } from "./moduleTexts";
export type { ModuleTextTables, ModuleTexts } from "./moduleTexts";
export { useLocaleTexts } from "./useTexts";
export type { LocaleTexts } from "./useTexts";
