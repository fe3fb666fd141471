// The work behind a film or series item: its The Movie Database id and its year.

import type { MovieShape, SeriesShape } from "./catalogShapes";
import { yearValue } from "./titleYears";

const DIGITS = /^\d{1,9}$/;
const MOVIE_PAGE = /themoviedb\.org\/movie\/(\d{1,9})(?!\d)/i;
const TV_PAGE = /themoviedb\.org\/tv\/(\d{1,9})(?!\d)/i;

/** The number 1 to 9 ASCII digits and nothing else make, else -1: the usual form, read by hand. */
function shortDigits(text: string): number {
  if (text.length === 0 || text.length > 9) return -1;
  let n = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i) - 48;
    if (c < 0 || c > 9) return -1;
    n = n * 10 + c;
  }
  return n;
}

/** The id as a number above 0, or 0 for none. */
function idFrom(value: unknown, page: RegExp): number {
  if (value === undefined || value === null) return 0;
  if (typeof value === "string") {
    const n = shortDigits(value);
    if (n >= 0) return n;
  }
  const text = String(value).trim();
  const digits = DIGITS.test(text) ? text : page.exec(text)?.[1];
  return digits === undefined ? 0 : Number(digits);
}

/** The film's id from `tmdb`, then `tmdb_id`; 0 for none. */
export function movieTmdbNumber(film: MovieShape): number {
  return idFrom(film.tmdb, MOVIE_PAGE) || idFrom(film.tmdb_id, MOVIE_PAGE);
}

export function seriesTmdbNumber(series: SeriesShape): number {
  return idFrom(series.tmdb, TV_PAGE);
}

/** The film's id text without leading zeros, from `tmdb`, then `tmdb_id`. */
export function movieTmdbId(film: MovieShape): string | undefined {
  const id = movieTmdbNumber(film);
  return id > 0 ? String(id) : undefined;
}

export function seriesTmdbId(series: SeriesShape): string | undefined {
  const id = seriesTmdbNumber(series);
  return id > 0 ? String(id) : undefined;
}

export function movieYear(film: MovieShape): number | undefined {
  return yearValue(film.year) ?? yearValue(film.release_date) ?? yearValue(film.releasedate);
}

export function seriesYear(series: SeriesShape): number | undefined {
  return yearValue(series.releaseDate) ?? yearValue(series.year);
}
