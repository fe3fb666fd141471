// Catalogue copies on disk: file names, credential removal, change hash, reading and writing.
export {
  CATALOG_KINDS,
  canSaveCatalog,
  catalogFileName,
  catalogOwner,
  isCatalogFileId,
} from "./catalogFiles";
export type { CatalogKind } from "./catalogFiles";
export { credentialPatterns, redactCopy, redactCredentials } from "./redact";
export type { CredentialOwner, RedactedCopy } from "./redact";
export { catalogHash, savedCopyHash } from "./catalogHash";
export {
  readSavedCatalog,
  writeSavedCatalog,
  touchSavedCatalog,
  deleteSavedCatalogs,
} from "./savedCatalogs";
export type { SavedCatalog } from "./savedCatalogs";
export { withStoreFile } from "./storeFile";
