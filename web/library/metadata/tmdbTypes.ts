// What the Movie Database lookups answer.

export type TmdbKind = "movie" | "tv";

export interface CastMember {
  id: number;
  name: string;
  /** The character; "" when absent. */
  role: string;
  photo?: string;
}

export interface TmdbDetails {
  title: string;
  overview: string;
  year?: string;
  genres: string[];
  /** 0-100. */
  score?: number;
  minutes?: number;
  backdrop?: string;
  poster?: string;
  logo?: string;
  cast: CastMember[];
  images: string[];
  /** A YouTube watch address. */
  trailer?: string;
  /** Two lower-case letters. */
  originalLanguage?: string;
}

export interface TmdbCredit {
  kind: "movie" | "tv";
  /** A positive whole number. */
  id?: number;
  titles: string[];
  year?: number;
}

export interface TmdbPerson {
  name: string;
  photo?: string;
  credits: TmdbCredit[];
}

export interface SeasonAirDate {
  /** Milliseconds of the air date at 12:00 UTC, or null. */
  at: number | null;
  season?: number;
}

/** What a lookup knows of a title. */
export interface TmdbQuery {
  id?: string | number;
  title: string;
  year?: string | number;
}
