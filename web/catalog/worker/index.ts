// The catalogue jobs: parsing, grouping and packing off the interface thread.
export { SLICE_SIZE, UNREADABLE_COPY, INCOMPLETE_VERSIONS, LOAD_FAILED } from "./constants";
export { catalogWorker, workersAreOff } from "./createWorker";
export { runCatalogJob, runCatalogJobInline } from "./runCatalogJob";
export { packParcel, packVersionGroups, sliceItems } from "./packParcel";
export type { CatalogVersionGroups } from "./packParcel";
export { unpackParcel } from "./unpackParcel";
export type { UnpackedCatalog } from "./unpackParcel";
export { catalogHash } from "../cache/catalogHash";
export type * from "./types";
