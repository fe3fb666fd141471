// Fixed sizes and texts of the catalogue jobs. The texts are shown as they are in every
// interface language.
import type { VersionLanguage } from "../titleTagWords";

/**
 * Items per slice of a parcel: the page parses one slice in one task, which for 1,000 films
 * takes WebKit's page thread about 10 to 40 ms on two busy cores.
 */
export const SLICE_SIZE = 1000;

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
