// What the central state needs of the catalogue's selections, filters and history.
export { selectCatalogItems } from "../../catalog/filteringSelection";
export { noCatalogFilter } from "../../catalog/filtering";
export type { CatalogFilter } from "../../catalog/filtering";
export { historyFromResume, mergeHistory } from "../../catalog/history";
