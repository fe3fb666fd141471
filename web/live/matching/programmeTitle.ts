// Guide titles read into the catalogue's title key, a year and a kind (film or series), and
// the looser keys a title can also be found under. Every pattern is linear: guide titles are
// outside input and may be huge.
import { parseTitle } from "../../catalog/titleTags";
import { isYearToken } from "../../catalog/titleYears";

type ProgrammeKind = "film" | "series";

interface ParsedProgrammeTitle {
  key: string;
  year?: number;
  kind?: ProgrammeKind;
}

const SERIES_WORDS = "s[eé]rie(?:\\s+tv)?|tv[- ]?series|series|fernsehserie|feuilleton|sitcom";
const FILM_WORDS = "t[eé]l[eé]film|tv[- ]?movie|film|movie|spielfilm|fernsehfilm|kinofilm";

const KIND_PREFIX_PATTERN = new RegExp(`^\\s*(${FILM_WORDS}|${SERIES_WORDS})\\s*[:|–—-]\\s*`, "iu");
const SERIES_KIND_PATTERN = new RegExp(`^(?:${SERIES_WORDS})$`, "iu");

const EPISODE_MARKER_PATTERN = new RegExp(
  "(?:^|[\\s,.:;(\\[|–—-])" +
    "(?:s\\s?\\d{1,2}\\s?[eé]\\s?\\d{1,4}" +
    "|\\d{1,2}x\\d{1,4}" +
    "|(?:saison|season|staffel|stagione)\\s?\\d{1,2}" +
    "|(?:[eé]pisodes?|episodio|folge|puntata|[eé]p)\\.?\\s?\\d{1,4})" +
    "(?=$|[^a-z0-9à-ÿ])",
  "iu",
);

const PROGRAMME_TAG_WORDS: ReadonlySet<string> = new Set([
  "vm",
  "vf",
  "vo",
  "vost",
  "vostf",
  "vostfr",
  "multi",
  "omu",
  "ov",
  "ut",
  "dt",
  "hd",
  "uhd",
  "4k",
  "sd",
  "r",
  "rediff",
  "rediffusion",
  "inedit",
  "inédit",
  "direct",
  "live",
  "new",
  "neu",
  "wh",
  "wdh",
  "wiederholung",
  "replica",
  "prima",
  "visione",
  "tv",
  "st",
  "sme",
  "ad",
  "stereo",
  "dolby",
  "tp",
  "fsk",
  "n&b",
]);

const KIND_WORDS: ReadonlyMap<string, ProgrammeKind> = new Map([
  ["film", "film"],
  ["telefilm", "film"],
  ["téléfilm", "film"],
  ["movie", "film"],
  ["spielfilm", "film"],
  ["serie", "series"],
  ["série", "series"],
  ["series", "series"],
]);

const ARTICLES: ReadonlySet<string> = new Set([
  "le",
  "la",
  "les",
  "l",
  "un",
  "une",
  "des",
  "the",
  "a",
  "an",
  "der",
  "die",
  "das",
  "ein",
  "eine",
  "il",
  "lo",
  "gli",
  "i",
  "uno",
  "una",
]);
const TRAILING_ARTICLES: ReadonlySet<string> = new Set([
  "le",
  "la",
  "les",
  "the",
  "der",
  "die",
  "das",
  "il",
  "lo",
  "gli",
]);

const AGE_RATING = /^(?:[+-]\d{1,2}|\d{1,2}\+)$/;
const TIME_OF_DAY = /^\d{1,2}[:/]\d{1,2}$/;

/** A bracket word that is neither kind nor year: age ratings, times and the tag list. */
function isTagWord(word: string): boolean {
  return PROGRAMME_TAG_WORDS.has(word) || AGE_RATING.test(word) || TIME_OF_DAY.test(word);
}

const isYearWord = isYearToken;

// Bracket contents of at most 30 characters and no bracket inside: bounded, no backtracking.
const BRACKET = /\(([^()[\]]{1,30})\)|\[([^()[\]]{1,30})\]/g;
const BRACKET_WORD_SPLIT = /[\s,;]+/;

const TRAILING_MARKS = new Set([",", ":", ";", "|", "–", "—", "-"]);
const isSpace = (c: string) => c.trim() === "";

/** Without trailing spaces and separators; by hand, since a regex anchored at the end retries
 * from every position of a long run. */
function trimTrailingMarks(text: string): string {
  let end = text.length;
  while (end > 0 && (TRAILING_MARKS.has(text[end - 1]) || isSpace(text[end - 1]))) end--;
  return text.slice(0, end);
}

export function parseProgrammeTitle(title: unknown): ParsedProgrammeTitle {
  let text = typeof title === "string" ? title : "";
  let kind: ProgrammeKind | undefined;

  const prefix = KIND_PREFIX_PATTERN.exec(text);
  if (prefix && prefix[0].length < text.length) {
    kind = SERIES_KIND_PATTERN.test(prefix[1]) ? "series" : "film";
    text = text.slice(prefix[0].length);
  }

  const marker = EPISODE_MARKER_PATTERN.exec(text);
  if (marker) {
    kind = "series";
    text = text.slice(0, marker.index);
  }

  let bracketYear: number | undefined;
  text = text.replace(BRACKET, (whole: string, round?: string, square?: string) => {
    const words = (round ?? square ?? "")
      .toLowerCase()
      .trim()
      .split(BRACKET_WORD_SPLIT)
      .filter((w) => w !== "");
    let wordKind: ProgrammeKind | undefined;
    let year: number | undefined;
    for (const word of words) {
      const k = KIND_WORDS.get(word);
      if (k) wordKind ??= k;
      else if (isYearWord(word)) year ??= Number(word);
      else if (!isTagWord(word)) return whole;
    }
    // A year alone is part of the title ("Le Dernier Jour (2019)"); the title parser reads it.
    if (words.length === 1 && year !== undefined) return whole;
    if (wordKind) kind ??= wordKind;
    if (year !== undefined) bracketYear ??= year;
    return " ";
  });

  const parsed = parseTitle(trimTrailingMarks(text));
  const year = parsed.year ?? bracketYear;
  const out: ParsedProgrammeTitle = { key: parsed.key };
  if (year !== undefined) out.year = year;
  if (kind) out.kind = kind;
  return out;
}

/** A key's words without its leading article, else without its trailing one; none for fewer
 * than two words or no article. */
export function stripArticle(words: readonly string[]): string[] | undefined {
  if (words.length < 2) return undefined;
  if (ARTICLES.has(words[0])) return words.slice(1);
  if (TRAILING_ARTICLES.has(words[words.length - 1])) return words.slice(0, -1);
  return undefined;
}

const byCode = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** The key's words in character order, without an article while two words remain: finds
 * "Jour, Le Dernier" as well as "Le Dernier Jour". */
export function nearKey(key: string): string {
  const words = key.split(" ").filter((w) => w !== "");
  if (words.length < 2) return "";
  const stripped = stripArticle(words);
  const kept = stripped && stripped.length >= 2 ? stripped : words;
  return kept.slice().sort(byCode).join(" ");
}

const BARE_KEY_LENGTH = 6;

/** A single significant word: "matrix" for "The Matrix" and for "Matrix". */
export function bareKey(key: string): string {
  const words = key.split(" ").filter((w) => w !== "");
  const stripped = words.length === 1 ? words : stripArticle(words);
  const word = stripped?.length === 1 ? stripped[0] : undefined;
  if (!word || word.length < BARE_KEY_LENGTH || ARTICLES.has(word)) return "";
  return word;
}

const DESCRIPTION_YEAR = /(?<!\d)(?:19|20)\d\d(?!\d)/g;

/** Every 19xx or 20xx of a text that does not touch other digits. */
export function descriptionYears(text: unknown): Set<number> {
  const years = new Set<number>();
  if (typeof text !== "string") return years;
  for (const m of text.matchAll(DESCRIPTION_YEAR)) years.add(Number(m[0]));
  return years;
}
