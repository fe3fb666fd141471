// The film or series of the catalogue that a guide programme is, if any: three levels of keys,
// years within one of each other, the viewer's filters, and the programme's length to tell a
// film from an episode.
import { parseTitle } from "../../catalog/titleTags";
import { stripTitleTags } from "../../catalog/titleDisplay";
import type { Movie, Programme, Series } from "../../catalog/types";
import { bareKey, descriptionYears, nearKey, parseProgrammeTitle } from "./programmeTitle";
import {
  seriesDateYear,
  type FilmGroup,
  type FilmTitleIndex,
  type SeriesTitleIndex,
} from "./titleIndex";

export type ProgrammeMatch =
  | { kind: "film"; movie: Movie; entry: Movie[]; title: string }
  | { kind: "series"; series: Series; title: string };

export type MatchItemKind = "movies" | "series";

export interface MatchFilters {
  allowed(kind: "movies", item: Movie): boolean;
  allowed(kind: "series", item: Series): boolean;
  allowed(kind: MatchItemKind, item: Movie | Series): boolean;
  preferred(kind: MatchItemKind, item: Movie | Series): boolean;
}

export interface MatchIndexes {
  films?: FilmTitleIndex;
  series?: SeriesTitleIndex;
}

const SHORT_PROGRAMME_S = 3600;
const SERIES_PREFERRED_BELOW_S = 4200;
const YEAR_TOLERANCE = 1;

type Score = number[];

function better(a: Score, b: Score | undefined): boolean {
  if (!b) return true;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return a[i] < b[i];
  return false;
}

const yearsApart = (a: number | undefined, b: number | undefined) =>
  a !== undefined && b !== undefined && Math.abs(a - b) > YEAR_TOLERANCE;

/** The name without catalogue tags, with the year in brackets unless it is already there. */
function titleWithYear(name: string, year?: number, kind: "movie" | "series" = "movie") {
  const base = stripTitleTags(name, kind) || String(name ?? "").trim();
  return year !== undefined && !base.includes(String(year)) ? `${base} (${year})` : base;
}

interface Wanted {
  year?: number;
  kind?: "film" | "series";
  described: Set<number>;
}

function bestFilm(
  groups: readonly FilmGroup[] | undefined,
  bare: boolean,
  wanted: Wanted,
  filters: MatchFilters,
): ProgrammeMatch | undefined {
  if (!groups) return undefined;
  let best: { group: FilmGroup; year?: number } | undefined;
  let bestScore: Score | undefined;
  // Counted without building lists: a key of a big catalogue holds hundreds of groups.
  for (const group of groups) {
    let allowed = 0;
    let preferred = 0;
    let year: number | undefined;
    for (const v of group.versions) {
      if (!filters.allowed("movies", v.movie)) continue;
      allowed++;
      if (year === undefined) year = v.year;
      if (filters.preferred("movies", v.movie)) preferred++;
    }
    if (allowed === 0) continue;
    if (yearsApart(wanted.year, year)) continue;
    const described = year !== undefined && wanted.described.has(year);
    if (
      bare &&
      wanted.kind !== "film" &&
      !(year !== undefined && (wanted.year !== undefined || described))
    )
      continue;
    const score = [
      preferred > 0 ? 0 : 1,
      year !== undefined && wanted.year === year ? 0 : 1,
      described ? 0 : 1,
      -allowed,
      -(year ?? 0),
    ];
    if (!better(score, bestScore)) continue;
    bestScore = score;
    best = { group, year };
  }
  if (!best) return undefined;
  const allowed = best.group.versions.filter((v) => filters.allowed("movies", v.movie));
  const preferred = allowed.filter((v) => filters.preferred("movies", v.movie));
  const entry = (preferred.length > 0 ? preferred : allowed).map((v) => v.movie);
  const movie = entry[0];
  return { kind: "film", movie, entry, title: titleWithYear(movie.name, best.year) };
}

function bestSeries(
  list: readonly Series[] | undefined,
  wanted: Wanted,
  filters: MatchFilters,
): ProgrammeMatch | undefined {
  if (!list) return undefined;
  let best: Series | undefined;
  let bestScore: Score | undefined;
  for (const series of list) {
    if (!filters.allowed("series", series)) continue;
    const year = seriesDateYear(series) ?? parseTitle(series.name).year;
    if (yearsApart(wanted.year, year)) continue;
    const score = [
      filters.preferred("series", series) ? 0 : 1,
      year !== undefined && wanted.described.has(year) ? 0 : 1,
    ];
    if (!better(score, bestScore)) continue;
    bestScore = score;
    best = series;
  }
  return (
    best && { kind: "series", series: best, title: titleWithYear(best.name, undefined, "series") }
  );
}

type MatchedProgramme = Pick<
  Programme,
  "title" | "description" | "start_timestamp" | "stop_timestamp"
>;

function programmeDuration(p: Partial<MatchedProgramme>): number | undefined {
  const { start_timestamp: start, stop_timestamp: stop } = p;
  if (typeof start !== "number" || typeof stop !== "number") return undefined;
  if (!Number.isFinite(start) || !Number.isFinite(stop) || stop <= start) return undefined;
  return stop - start;
}

export function matchProgramme(
  programme: MatchedProgramme,
  indexes: MatchIndexes,
  filters: MatchFilters,
): ProgrammeMatch | undefined {
  const parsed = parseProgrammeTitle(programme.title);
  if (!parsed.key) return undefined;
  const wanted: Wanted = {
    year: parsed.year,
    kind: parsed.kind,
    described: descriptionYears(programme.description),
  };
  const duration = programmeDuration(programme);
  const films =
    parsed.kind === "film" ||
    (parsed.kind === undefined && !(duration !== undefined && duration < SHORT_PROGRAMME_S))
      ? indexes.films
      : undefined;
  const series = parsed.kind !== "film" ? indexes.series : undefined;

  const levels = [
    { key: parsed.key, level: "exact" },
    { key: nearKey(parsed.key), level: "near" },
    { key: bareKey(parsed.key), level: "bare" },
  ] as const;
  for (const { key, level } of levels) {
    if (!key) continue;
    const film = films
      ? bestFilm(films[level].get(key), level === "bare", wanted, filters)
      : undefined;
    const show =
      series && level !== "bare" ? bestSeries(series[level].get(key), wanted, filters) : undefined;
    if (film && show)
      return duration !== undefined && duration < SERIES_PREFERRED_BELOW_S ? show : film;
    if (film || show) return film ?? show;
  }
  return undefined;
}
