// Loading the catalogue of the active subscription: saved copy first, then the download
// when it is due, parsed off the interface thread, installed and saved again.
export { catalogLoadStore, idleLoadState } from "./catalogLoadStore";
export type { CatalogLoadState, CatalogLoads } from "./catalogLoadStore";
export { isCatalogFresh, LIVE_FRESH_MS } from "./freshness";
export { loadCatalog } from "./loadCatalog";
export { preloadSavedCatalog } from "./preloadSavedCatalog";
export { resetCatalogLoads } from "./pipelineState";
export { applyCatalog } from "./applyCatalog";
export { downloadCatalog } from "./downloadCatalog";
export type { DownloadedCatalog } from "./downloadCatalog";
export { readSavedParcel } from "./savedParcel";
export type { SavedParcel } from "./savedParcel";
export { watchCatalogSources } from "./watchCatalogSources";
export { useCatalogLoad } from "./useCatalogLoad";
export { setCatalogClientOptions } from "./clientOptions";
export { CatalogLoadProgress } from "./display/CatalogLoadProgress";
export { CatalogUpdatedNote } from "./display/CatalogUpdatedNote";
export { ProgressBar } from "./display/ProgressBar";
export { loadPercent } from "./display/progressTexts";
