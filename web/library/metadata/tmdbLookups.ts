// The three Movie Database lookups. Details and persons are cached for the page's life
// (pending ones too, so simultaneous asks share one request); a failed lookup is dropped.
import { tmdbAvailable } from "../../catalog/tmdb";
import { tmdbSearchTitle } from "../../catalog/titleHelpers";
import { record, records, tmdbId } from "./answerValues";
import { setNewest } from "./orderedCache";
import { latestSeasonAirDate, readDetails, readPerson } from "./tmdbAnswers";
import { tmdbGet, tmdbLanguage } from "./tmdbClient";
import type { SeasonAirDate, TmdbDetails, TmdbKind, TmdbPerson, TmdbQuery } from "./tmdbTypes";

const TMDB_DETAILS_MAX = 100;
const TMDB_PERSON_MAX = 50;

export const tmdbDetailsCache = new Map<string, Promise<TmdbDetails | null>>();
export const tmdbPersonCache = new Map<string, Promise<TmdbPerson | null>>();

/** Runs `lookup` once per key; a failure answers null and leaves no entry. */
function cached<T>(
  cache: Map<string, Promise<T | null>>,
  limit: number,
  key: string,
  lookup: () => Promise<T | null>,
): Promise<T | null> {
  const known = cache.get(key);
  if (known) return known;
  const pending: Promise<T | null> = lookup().catch(() => {
    if (cache.get(key) === pending) cache.delete(key);
    return null;
  });
  setNewest(cache, limit, key, pending);
  return pending;
}

/** A four-digit year as text, else "". */
const yearOf = (year: TmdbQuery["year"]) => {
  const s = year === undefined || year === null ? "" : String(year).trim();
  return /^[0-9]{4}$/.test(s) ? s : "";
};

/** The first result's id of a search, or undefined. */
async function searchId(kind: TmdbKind, params: [string, string][]): Promise<number | undefined> {
  const answer = await tmdbGet(`/search/${kind}`, params);
  const [first] = records(record(answer)?.results);
  return first ? tmdbId(first.id) : undefined;
}

export function tmdbDetails(
  kind: TmdbKind,
  query: TmdbQuery,
  locale: string,
): Promise<TmdbDetails | null> {
  if (!tmdbAvailable()) return Promise.resolve(null);
  const language = tmdbLanguage(locale);
  const two = language.slice(0, 2);
  const givenId = tmdbId(query.id);
  const year = yearOf(query.year);
  const searchTitle = tmdbSearchTitle(query.title);
  const key =
    givenId !== undefined
      ? `${kind}:${givenId}:${language}`
      : `${kind}:${searchTitle}:${year}:${language}`;
  return cached(tmdbDetailsCache, TMDB_DETAILS_MAX, key, async () => {
    let id = givenId;
    if (id === undefined) {
      if (!searchTitle) return null;
      const params: [string, string][] = [
        ["query", searchTitle],
        ["language", language],
      ];
      if (year) params.push([kind === "movie" ? "year" : "first_air_date_year", year]);
      id = await searchId(kind, params);
      if (id === undefined) return null;
    }
    const answer = await tmdbGet(`/${kind}/${id}`, [
      ["language", language],
      ["append_to_response", "credits,images,videos"],
      ["include_image_language", `${two},en,null`],
      ["include_video_language", `${two},en,null`],
    ]);
    if (!record(answer)) throw new Error("TMDb invalid answer");
    return readDetails(answer, query.title, two);
  });
}

export function tmdbPerson(id: unknown, locale: string): Promise<TmdbPerson | null> {
  if (!tmdbAvailable()) return Promise.resolve(null);
  const personId = tmdbId(id);
  if (personId === undefined) return Promise.resolve(null);
  const language = tmdbLanguage(locale);
  return cached(tmdbPersonCache, TMDB_PERSON_MAX, `${personId}:${language}`, async () => {
    const answer = await tmdbGet(`/person/${personId}`, [
      ["language", language],
      ["append_to_response", "combined_credits"],
    ]);
    if (!record(answer)) throw new Error("TMDb invalid answer");
    return readPerson(answer);
  });
}

/** {at: null} when nothing exists; null when the service is off or failed otherwise. */
export async function tmdbLatestSeason(query: TmdbQuery): Promise<SeasonAirDate | null> {
  if (!tmdbAvailable()) return null;
  try {
    let id = tmdbId(query.id);
    if (id === undefined) {
      const searchTitle = tmdbSearchTitle(query.title);
      if (!searchTitle) return { at: null };
      const params: [string, string][] = [["query", searchTitle]];
      const year = yearOf(query.year);
      if (year) params.push(["first_air_date_year", year]);
      id = await searchId("tv", params);
      if (id === undefined) return { at: null };
    }
    const answer = await tmdbGet(`/tv/${id}`);
    if (!record(answer)) return null;
    return latestSeasonAirDate(answer, Date.now());
  } catch (error) {
    return error instanceof Error && error.message === "TMDb 404" ? { at: null } : null;
  }
}
