// Audio and subtitle languages offered as a viewer's preferences.
export const TRACK_LANGUAGES = [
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
