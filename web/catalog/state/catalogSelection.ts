// What the central state needs of the catalogue's selections, filters and history.
export { selectCatalogItems } from "../filteringSelection";
export { noCatalogFilter } from "../filtering";
export type { CatalogFilter } from "../filtering";
export { historyFromResume, mergeHistory } from "../history";
