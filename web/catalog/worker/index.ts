// The catalogue jobs: parsing, grouping and packing off the interface thread.
export { SLICE_SIZE, UNREADABLE_COPY, INCOMPLETE_VERSIONS, LOAD_FAILED } from "./constants";
export { catalogWorker, workersAreOff } from "./createWorker";
export { runCatalogJob, runCatalogJobInline } from "./runCatalogJob";
export { packParcel, packVersionGroups, sliceItems } from "./packParcel";
export type { CatalogVersionGroups } from "./packParcel";
export { parcelReader, unpackParcel } from "./unpackParcel";
export type { ParcelReader, UnpackedCatalog } from "./unpackParcel";
export { actorSearchJob, actorTitlesByYear, matchActor } from "./actorSearch";
export type { ActorJob, ExtraCast } from "./actorSearch";
export { runActorSearch } from "./runActorSearch";
export { catalogHash } from "../cache/catalogHash";
export type * from "./types";
