// Audio and subtitle language preferences: the viewer's choice, a series' remembered
// tracks and the ISO 639 codes players report, turned into one choice per start.
import { appStore } from "../household/state/store";
import type { SeriesTrackChoice } from "../catalog/records/resumeTypes";

/** ISO 639-1 code → its 639-2 codes, bibliographic and terminological forms. */
const ISO639_2_CODES: Readonly<Record<string, readonly string[]>> = {
  fr: ["fra", "fre"],
  en: ["eng"],
  de: ["deu", "ger"],
  it: ["ita"],
  es: ["spa"],
  pt: ["por"],
  ar: ["ara"],
  nl: ["nld", "dut"],
  tr: ["tur"],
  ru: ["rus"],
  pl: ["pol"],
  el: ["ell", "gre"],
  ja: ["jpn"],
  ko: ["kor"],
  zh: ["zho", "chi"],
  hi: ["hin"],
  sv: ["swe"],
  da: ["dan"],
  no: ["nor", "nob"],
  fi: ["fin"],
  ro: ["ron", "rum"],
  hu: ["hun"],
  cs: ["ces", "cze"],
  sq: ["sqi", "alb"],
  he: ["heb"],
  fa: ["fas", "per"],
  uk: ["ukr"],
};

const FROM_639_2 = new Map<string, string>(
  Object.entries(ISO639_2_CODES).flatMap(([code, long]) => long.map((l) => [l, code] as const)),
);
const TWO_LETTERS = /^[a-z]{2}$/;
const MAX_SERIES_TRACKS = 200;

/** What a start asks of the players. */
export interface TrackChoice {
  audio: string | null;
  /** null: subtitles off. */
  subtitles: string | null;
  /** Show the subtitles only when the audio is in another language. */
  subtitlesIfForeign: boolean;
}

/**
 * A player's or a list's language tag as a 639-1 code: region dropped, 639-2 mapped
 * back; null for anything else, so no outside text reaches mpv's options.
 */
export function toLanguageCode(text: string | null | undefined): string | null {
  if (typeof text !== "string" || !text) return null;
  const base = text.toLowerCase().split(/[-_]/, 1)[0];
  if (TWO_LETTERS.test(base)) return base;
  return FROM_639_2.get(base) ?? null;
}

/** The code and its 639-2 forms, as mpv's language lists take them; "" for no language. */
export function mpvLanguageList(code: string): string {
  const own = toLanguageCode(code);
  if (!own) return "";
  return [own, ...(ISO639_2_CODES[own] ?? [])].join(",");
}

function seriesTracksKey(seriesId: number | string): string {
  return `s${seriesId}`;
}

type TitleKind = "movie" | "series";

/** Original languages of titles, from the movie database; kept for the session only. */
export const originalLanguages = new Map<string, string>();

export function noteOriginalLanguage(
  kind: TitleKind,
  id: number | string,
  language: string | null | undefined,
): void {
  const code = toLanguageCode(language);
  if (code) originalLanguages.set(`${kind}:${id}`, code);
}

type TitleId = number | string | null | undefined;

const present = (id: TitleId): id is number | string =>
  id !== null && id !== undefined && id !== "";

export function trackChoice(seriesId?: TitleId, movieId?: TitleId): TrackChoice {
  const s = appStore.getState();
  const remembered: SeriesTrackChoice | undefined = present(seriesId)
    ? s.seriesTracks[seriesTracksKey(seriesId)]
    : undefined;
  const preferred =
    s.audioLanguage === "orig" ? "orig" : (toLanguageCode(s.audioLanguage) ?? s.locale);
  const original = present(seriesId)
    ? originalLanguages.get(`series:${seriesId}`)
    : present(movieId)
      ? originalLanguages.get(`movie:${movieId}`)
      : undefined;

  const rememberedAudio = toLanguageCode(remembered?.audio);
  const audio = rememberedAudio ?? (preferred === "orig" ? (original ?? null) : preferred);
  const base = preferred === "orig" ? s.locale : preferred;
  const auto = s.subtitleLanguage === "auto";
  const preferredSubtitles = auto ? base : toLanguageCode(s.subtitleLanguage);
  const hasRememberedSubtitles = remembered !== undefined && Object.hasOwn(remembered, "subtitles");
  return {
    audio,
    subtitles: hasRememberedSubtitles ? toLanguageCode(remembered.subtitles) : preferredSubtitles,
    subtitlesIfForeign: !hasRememberedSubtitles && auto,
  };
}

interface SeriesTracksPatch {
  audio?: string | null;
  subtitles?: string | null;
}

const SERIES_ID = /^\d+$/;

/**
 * Remembers the languages chosen while watching a series. Tags that are not a
 * language are left out: a garbled audio report changes nothing, a garbled
 * subtitle report does not turn subtitles off.
 */
export function rememberSeriesTracks(seriesId: TitleId, patch: SeriesTracksPatch): void {
  if (!present(seriesId) || !SERIES_ID.test(String(seriesId))) return;
  const key = seriesTracksKey(seriesId);
  const { seriesTracks } = appStore.getState();
  const current = seriesTracks[key] ?? {};
  const next: SeriesTrackChoice = { ...current };
  const audio = toLanguageCode(patch.audio);
  if (audio) next.audio = audio;
  if (Object.hasOwn(patch, "subtitles")) {
    const subtitles = patch.subtitles === null ? null : toLanguageCode(patch.subtitles);
    if (subtitles !== null || patch.subtitles === null) next.subtitles = subtitles;
  }
  const same =
    next.audio === current.audio &&
    Object.hasOwn(next, "subtitles") === Object.hasOwn(current, "subtitles") &&
    next.subtitles === current.subtitles;
  if (same) return;

  const kept = Object.entries(seriesTracks).filter(([k]) => k !== key);
  kept.push([key, next]);
  appStore.setState({
    seriesTracks: Object.fromEntries(kept.slice(-MAX_SERIES_TRACKS)),
    tracksAt: Date.now(),
  });
}
