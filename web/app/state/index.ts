// The central state: the store, its actions and the helpers other modules share.
export { appStore } from "./store";
export type { AppState, AppData } from "./store";
export * from "./actions";
export type * from "./types";
export { emptyCatalogState, noSeriesNews } from "./catalogReset";
export { idlePlayerState } from "./playerSlice";
export { defaultPlaybackPreference } from "./settingsSlice";
export { noCatalogFilter } from "./catalogSelection";
export type { CatalogFilter } from "./catalogSelection";
export { filterMovies, filterSeries } from "./derived";
export type { TracksChoice } from "./viewersSlice";
export type { KeptProgramme } from "./viewerRecordsSlice";
export type { ResumeMeta } from "./resumePositions";
