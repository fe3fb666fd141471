// The Movie Database switches: its credential is a build setting, empty unless the build sets it.
const credential = String(import.meta.env.VITE_TMDB_API_KEY ?? "").trim();

export function tmdbAvailable(): boolean {
  return credential !== "";
}

export const TMDB_LOGO_URL: string =
  String(import.meta.env.VITE_TMDB_LOGO_URL ?? "").trim() ||
  "https://www.themoviedb.org/assets/2/v4/logos/v2/blue_short-8e7b30f73a4020692ccca9c88bafe5dcb6f8a62a4c6bc55cd9ba82bb2cd95f6c.svg";

export const TMDB_ATTRIBUTION =
  "This product uses the TMDB API but is not endorsed or certified by TMDB.";
