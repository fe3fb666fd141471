// The work behind a film or series item: its The Movie Database id and its year.

import type { MovieShape, SeriesShape } from "./catalogShapes";
import { yearValue } from "./titleYears";

const DIGITS = /^\d{1,9}$/;
const MOVIE_PAGE = /themoviedb\.org\/movie\/(\d{1,9})(?!\d)/i;
const TV_PAGE = /themoviedb\.org\/tv\/(\d{1,9})(?!\d)/i;

function idFrom(value: unknown, page: RegExp): string | undefined {
  if (value === undefined || value === null) return undefined;
  const text = String(value).trim();
  const digits = DIGITS.test(text) ? text : page.exec(text)?.[1];
  if (digits === undefined) return undefined;
  const id = Number(digits);
  return id > 0 ? String(id) : undefined;
}

/** The film's id text without leading zeros, from `tmdb`, then `tmdb_id`. */
export function movieTmdbId(film: MovieShape): string | undefined {
  return idFrom(film.tmdb, MOVIE_PAGE) ?? idFrom(film.tmdb_id, MOVIE_PAGE);
}

export function seriesTmdbId(series: SeriesShape): string | undefined {
  return idFrom(series.tmdb, TV_PAGE);
}

export function movieYear(film: MovieShape): number | undefined {
  return yearValue(film.year) ?? yearValue(film.release_date) ?? yearValue(film.releasedate);
}

export function seriesYear(series: SeriesShape): number | undefined {
  return yearValue(series.releaseDate) ?? yearValue(series.year);
}
