// Film and series details: The Movie Database client, the provider's details and their
// caches, the page hooks and the season air dates.
export { tmdbGet, tmdbImage, tmdbLanguage, TMDB_LANGUAGES, TMDB_TIMEOUT_MS } from "./tmdbClient";
export { latestSeasonAirDate, pickTmdbLogo } from "./tmdbAnswers";
export { tmdbDetails, tmdbPerson, tmdbLatestSeason } from "./tmdbLookups";
export type * from "./tmdbTypes";
