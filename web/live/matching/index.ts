// Programme-to-catalogue matching of the live screens.
export * from "./programmeTitle";
export * from "./titleIndex";
export * from "./matchProgramme";
export { matchTexts } from "./matchTexts";
export { matchFilters, useMatchFilters, type ViewerMatchFilters } from "./useMatchFilters";
export {
  MATCH_INDEX_BUILD_DELAY_MS,
  MATCH_INDEX_PRELOAD_DELAY_MS,
  useTitleIndexes,
} from "./useTitleIndexes";
export { matchLabel, useProgrammeMatch, type CurrentMatch } from "./useProgrammeMatch";
export { MatchCard, STARTED_FILM_S, type MatchCardProps } from "./MatchCard";
export {
  CATALOGUE_OVER_PLAYER_CLASS,
  MatchDetailOverlay,
  closeMatchDetail,
  detailOverlayStore,
  openMatchDetail,
  type MatchHost,
} from "./MatchDetailOverlay";
