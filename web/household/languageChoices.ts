// The audio and subtitle choices of the viewer language question, with their labels.
import { fillText } from "../i18n/fill";
import type { MainTexts } from "../i18n/main";
import { languageDisplayName } from "./languageDisplayName";
import type { Locale } from "../foundation/state/types";
import { viewerLanguageTexts } from "./viewerLanguageTexts";

/** Languages offered as a viewer's preferences, in display order. */
const TRACK_LANGUAGES = [
  "fr",
  "en",
  "de",
  "it",
  "es",
  "pt",
  "ar",
  "nl",
  "tr",
  "ru",
  "pl",
  "el",
] as const;

export type LanguageList = "audio" | "subtitles";

export interface LanguageChoice {
  value: string | null;
  label: string;
}

interface Labels {
  locale: Locale;
  main: MainTexts;
}

function ownName(locale: Locale): string {
  return languageDisplayName(locale, locale);
}

export function languageChoices(list: LanguageList, { locale, main }: Labels): LanguageChoice[] {
  const languages = TRACK_LANGUAGES.map((code) => ({
    value: code,
    label: languageDisplayName(code, locale),
  }));
  if (list === "audio") {
    return [
      { value: null, label: fillText(main.tracksAudioApp, { name: ownName(locale) }) },
      { value: "orig", label: main.tracksAudioOriginal },
      ...languages,
    ];
  }
  return [
    { value: null, label: viewerLanguageTexts(locale).none },
    { value: "auto", label: main.tracksSubtitlesAuto },
    ...languages,
  ];
}

/** How the pill shows the current choice. */
export function currentChoiceLabel(
  list: LanguageList,
  value: string | null,
  { locale, main }: Labels,
) {
  if (list === "audio") {
    if (value === null) return ownName(locale);
    if (value === "orig") return main.tracksAudioOriginal;
  } else {
    if (value === null) return viewerLanguageTexts(locale).none;
    if (value === "auto") return main.tracksSubtitlesAuto;
  }
  return languageDisplayName(value, locale);
}
