// The Movie Database switches. Its credential is a build setting, empty unless the build sets
// it; a build made with one carries it in its assets. The API and image bases are build
// settings too: the real service unless a test build points them at its stand-in.
const setting = (value: unknown) => String(value ?? "").trim();

/** The build's credential: a read access token or an API key; never logged, shown or stored. */
export function tmdbCredential(): string {
  return setting(import.meta.env.VITE_TMDB_API_KEY);
}

export function tmdbAvailable(): boolean {
  return tmdbCredential() !== "";
}

/** The API version 3 base, "/3" included, without a trailing "/". */
export function tmdbApiBase(): string {
  return (setting(import.meta.env.VITE_TMDB_API_BASE) || "https://api.themoviedb.org/3").replace(
    /\/+$/,
    "",
  );
}

/** The image base, whose path is "/t/p", without a trailing "/". */
export function tmdbImageBase(): string {
  return (setting(import.meta.env.VITE_TMDB_IMAGE_BASE) || "https://image.tmdb.org/t/p").replace(
    /\/+$/,
    "",
  );
}

export const TMDB_LOGO_URL: string =
  setting(import.meta.env.VITE_TMDB_LOGO_URL) ||
  "https://www.themoviedb.org/assets/2/v4/logos/v2/blue_short-8e7b30f73a4020692ccca9c88bafe5dcb6f8a62a4c6bc55cd9ba82bb2cd95f6c.svg";

export const TMDB_ATTRIBUTION =
  "This product uses the TMDB API but is not endorsed or certified by TMDB.";
