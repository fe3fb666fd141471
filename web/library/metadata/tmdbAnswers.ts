// The details, person and season answers of The Movie Database as this program's records.
import { trailerUrl } from "../../catalog/xtream/trailer";
import { DAY_DATE, record, records, text, tmdbId, yearText, type Json } from "./answerValues";
import { tmdbImage } from "./tmdbClient";
import type { CastMember, SeasonAirDate, TmdbCredit, TmdbDetails, TmdbPerson } from "./tmdbTypes";

const CAST_MAX = 15;
const IMAGES_MAX = 10;
const VIDEO_KEY = /^[A-Za-z0-9_-]{11}$/;

/** The first logo in the language, else the first in English; a w500 address. */
function pickTmdbLogo(logos: unknown, language: string): string | undefined {
  const list = records(logos).filter((logo) => tmdbImage("w500", logo.file_path) !== undefined);
  const chosen =
    list.find((logo) => logo.iso_639_1 === language) ??
    list.find((logo) => logo.iso_639_1 === "en");
  return chosen ? tmdbImage("w500", chosen.file_path) : undefined;
}

function pickTrailer(videos: unknown, language: string): string | undefined {
  let best: { rank: number; key: string } | undefined;
  for (const video of records(record(videos)?.results)) {
    if (video.site !== "YouTube" || typeof video.key !== "string" || !VIDEO_KEY.test(video.key))
      continue;
    if (video.type !== "Trailer" && video.type !== "Teaser") continue;
    const rank = (video.iso_639_1 === language ? 0 : 2) + (video.type === "Teaser" ? 1 : 0);
    if (!best || rank < best.rank) best = { rank, key: video.key };
  }
  return best ? trailerUrl(best.key) : undefined;
}

function castOf(credits: unknown): CastMember[] {
  const out: CastMember[] = [];
  for (const person of records(record(credits)?.cast).slice(0, CAST_MAX)) {
    const id = tmdbId(person.id);
    const name = text(person.name);
    if (id === undefined || name === undefined) continue;
    const member: CastMember = { id, name, role: text(person.character) ?? "" };
    const photo = tmdbImage("w185", person.profile_path);
    if (photo) member.photo = photo;
    out.push(member);
  }
  return out;
}

function positiveMinutes(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value > 0
    ? Math.round(value)
    : undefined;
}

function setIf<T extends object, K extends keyof T>(target: T, key: K, value: T[K] | undefined) {
  if (value !== undefined) target[key] = value;
}

export function readDetails(answer: unknown, askedTitle: string, language: string): TmdbDetails {
  const a: Json = record(answer) ?? {};
  const images = record(a.images);
  const vote = a.vote_average;
  const runTimes = Array.isArray(a.episode_run_time) ? a.episode_run_time : [];
  const details: TmdbDetails = {
    title: text(a.title) ?? text(a.name) ?? askedTitle,
    overview: text(a.overview) ?? "",
    genres: records(a.genres)
      .map((genre) => text(genre.name))
      .filter((name): name is string => name !== undefined),
    cast: castOf(a.credits),
    images: records(images?.backdrops)
      .slice(0, IMAGES_MAX)
      .map((image) => tmdbImage("w780", image.file_path))
      .filter((address): address is string => address !== undefined),
  };
  setIf(details, "year", yearText(a.release_date) ?? yearText(a.first_air_date));
  if (typeof vote === "number" && Number.isFinite(vote) && vote > 0) {
    details.score = Math.min(100, Math.round(vote * 10));
  }
  setIf(details, "minutes", positiveMinutes(a.runtime) ?? positiveMinutes(runTimes[0]));
  setIf(details, "backdrop", tmdbImage("w1280", a.backdrop_path));
  setIf(details, "poster", tmdbImage("w500", a.poster_path));
  setIf(details, "logo", pickTmdbLogo(images?.logos, language));
  setIf(details, "trailer", pickTrailer(a.videos, language));
  if (typeof a.original_language === "string" && /^[a-z]{2}$/.test(a.original_language)) {
    details.originalLanguage = a.original_language;
  }
  return details;
}

function creditYear(credit: Json): number | undefined {
  const year = Number(yearText(credit.release_date) ?? yearText(credit.first_air_date));
  return Number.isInteger(year) && year > 0 ? year : undefined;
}

export function readPerson(answer: unknown): TmdbPerson {
  const a: Json = record(answer) ?? {};
  const credits: TmdbCredit[] = [];
  for (const credit of records(record(a.combined_credits)?.cast)) {
    if (credit.media_type !== "movie" && credit.media_type !== "tv") continue;
    const titles = [credit.title, credit.name, credit.original_title, credit.original_name]
      .map(text)
      .filter((title): title is string => title !== undefined);
    const out: TmdbCredit = { kind: credit.media_type, titles };
    setIf(out, "id", tmdbId(credit.id));
    setIf(out, "year", creditYear(credit));
    credits.push(out);
  }
  const person: TmdbPerson = { name: text(a.name) ?? "", credits };
  setIf(person, "photo", tmdbImage("w342", a.profile_path));
  return person;
}

function utcDay(now: number): string {
  const d = new Date(now);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`;
}

/** The air date of the latest season aired by `now` (else the first air date) at noon UTC. */
export function latestSeasonAirDate(answer: unknown, now: number): SeasonAirDate {
  const a: Json = record(answer) ?? {};
  const today = utcDay(now);
  let latest: { number: number; date: string } | undefined;
  for (const season of records(a.seasons)) {
    const number = season.season_number;
    const date = season.air_date;
    if (typeof number !== "number" || !Number.isSafeInteger(number) || number <= 0) continue;
    if (typeof date !== "string" || !DAY_DATE.test(date) || date > today) continue;
    if (!latest || number > latest.number) latest = { number, date };
  }
  const first =
    typeof a.first_air_date === "string" && DAY_DATE.test(a.first_air_date)
      ? a.first_air_date
      : undefined;
  const date = latest?.date ?? first;
  if (date === undefined || date > today) return { at: null };
  const at = Date.parse(`${date}T12:00:00Z`);
  if (!Number.isFinite(at)) return { at: null };
  return latest ? { at, season: latest.number } : { at };
}
