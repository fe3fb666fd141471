// Film and series details: The Movie Database client, the provider's details and their
// caches, the page hooks and the season air dates.
export { tmdbGet, tmdbImage, tmdbLanguage, TMDB_LANGUAGES, TMDB_TIMEOUT_MS } from "./tmdbClient";
export { latestSeasonAirDate, pickTmdbLogo } from "./tmdbAnswers";
export { tmdbDetails, tmdbPerson, tmdbLatestSeason } from "./tmdbLookups";
export type * from "./tmdbTypes";
export { artMemo, rememberArt, rememberedBackdrop, rememberedCasts, ART_MEMO_MAX } from "./artMemo";
export {
  cachedSeriesInfo,
  storeSeriesInfo,
  fetchSeriesInfo,
  cachedVodInfo,
  vodBackdrop,
} from "./providerDetails";
export { useSeriesInfo, useVodInfo } from "./useProviderDetails";
export { useTmdbDetails } from "./useTmdbDetails";
export { useCataloguesReady } from "./useCataloguesReady";
export {
  seasonDatesStore,
  seasonDateKey,
  isSeasonCandidate,
  seasonDateFor,
  pickSeasonCandidates,
  sanitiseSeasonDates,
  loadSeasonDates,
  saveSeasonDates,
  runSeasonDatePass,
  type SeasonDate,
  type SeasonDates,
} from "./seasonDates";
