// The catalogue page of the live, replay, film and series views (the root mounts it from here).
export { CataloguePage } from "./catalogue/CataloguePage";
export type { CataloguePageProps } from "./catalogue/CataloguePage";
