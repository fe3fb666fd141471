// Fixed sizes and texts of the catalogue jobs. The texts are shown as they are in every
// interface language.
import type { VersionLanguage } from "../titleTagWords";

/** Items per slice of a parcel: the page parses one slice in one task. */
export const SLICE_SIZE = 3000;

/** Languages of a version in the order their codes take in a parcel. */
export const VERSION_LANGUAGES: readonly VersionLanguage[] = [
  "fr",
  "vostfr",
  "multi",
  "vo",
  "de",
  "it",
  "en",
];

export const UNREADABLE_COPY = "Copie illisible.";
export const INCOMPLETE_VERSIONS = "Versions incomplètes.";
export const LOAD_FAILED = "Erreur de chargement";
