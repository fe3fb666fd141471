// The facts line of a film or series page: score, length and added date, and the cast the
// provider writes as one text.
import type { Locale } from "../../i18n/locale";
import { mainText } from "../../i18n/main";
import { cachedDateFormat } from "../../foundation/time/dateFormat";
import { formatDuration, parseDurationMinutes } from "../../foundation/time/durations";
import type { ResumePosition } from "../../catalog/records/resumeTypes";
import type { CastMember, TmdbDetails } from "../metadata/tmdbTypes";

/** A cast member; one read from the provider's text has no id. */
export type DetailPerson = Omit<CastMember, "id"> & { id?: number };

export interface DetailScore {
  label: string;
  value: string;
  /** The Movie Database's score, not the provider's. */
  tmdb: boolean;
}

interface RatingFacts {
  score?: DetailScore;
  length?: string;
  added?: string;
  /** The length and added texts that exist, in that order. */
  facts: string[];
}

export interface RatingSources {
  tmdb?: Pick<TmdbDetails, "score" | "minutes"> | null;
  rating?: unknown;
  duration?: unknown;
  /** Seconds since the epoch. */
  added?: unknown;
}

const scoreFormats = new Map<string, Intl.NumberFormat>();

function scoreText(locale: Locale, score: number): string {
  let format = scoreFormats.get(locale);
  if (!format) {
    format = new Intl.NumberFormat(locale, { maximumFractionDigits: 1 });
    scoreFormats.set(locale, format);
  }
  return format.format(score / 10);
}

/** A provider's field as text: null, objects and other stray values read as empty. */
export const providerText = (value: unknown): string =>
  typeof value === "string" ? value.trim() : typeof value === "number" ? String(value) : "";
const text = providerText;

function scoreOf(locale: Locale, { tmdb, rating }: RatingSources): DetailScore | undefined {
  const score = tmdb?.score;
  if (typeof score === "number" && Number.isFinite(score) && score > 0)
    return { label: "TMDB", value: scoreText(locale, score), tmdb: true };
  const written = text(rating);
  const n = Number(written);
  if (written !== "" && Number.isFinite(n) && n > 0)
    return { label: "★", value: written, tmdb: false };
  return undefined;
}

function lengthOf(locale: Locale, { tmdb, duration }: RatingSources): string | undefined {
  const minutes = tmdb?.minutes;
  const formatted =
    formatDuration(locale, minutes) || formatDuration(locale, parseDurationMinutes(duration));
  return formatted || text(duration) || undefined;
}

const ADDED_DATE: Intl.DateTimeFormatOptions = { day: "numeric", month: "long", year: "numeric" };

function addedOf(locale: Locale, added: unknown): string | undefined {
  const seconds = typeof added === "string" && added.trim() !== "" ? Number(added) : added;
  if (typeof seconds !== "number" || !Number.isFinite(seconds) || seconds <= 0) return undefined;
  const date = new Date(seconds * 1000);
  if (!Number.isFinite(date.getTime())) return undefined;
  const format = cachedDateFormat(locale, "addedOn", ADDED_DATE);
  return mainText(locale, "addedOn", { date: format.format(date) });
}

export function ratingFacts(locale: Locale, sources: RatingSources): RatingFacts {
  const score = scoreOf(locale, sources);
  const length = lengthOf(locale, sources);
  const added = addedOf(locale, sources.added);
  const facts = [length, added].filter((f): f is string => !!f);
  return { ...(score && { score }), ...(length && { length }), ...(added && { added }), facts };
}

const MAX_CAST = 15;

/** Names split at "," and ";"; the provider's text carries no roles. */
export function castFromText(value: unknown): DetailPerson[] {
  if (typeof value !== "string") return [];
  const names: DetailPerson[] = [];
  for (const part of value.split(/[,;]/)) {
    const name = part.trim();
    if (name === "") continue;
    names.push({ name, role: "" });
    if (names.length === MAX_CAST) break;
  }
  return names;
}

/** "Resume · 25 min", and the device it was watched on when the position names one. */
export function resumeText(
  locale: Locale,
  position: Pick<ResumePosition, "time" | "device">,
): string {
  const line = `${mainText(locale, "resume")} · ${Math.floor(position.time / 60)} min`;
  return position.device
    ? `${line} · ${mainText(locale, "watchedOn", { device: position.device })}`
    : line;
}
