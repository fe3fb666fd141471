// The saved state: its form, its validators (shared with household sync) and its persistence.
export { useStatePersistence } from "./useStatePersistence";
export type { PersistenceStatus } from "./useStatePersistence";
export { serializeSavedState } from "./serialize";
export { restoreSavedState } from "./restore";
export { parseViewerData } from "./viewerData";
export {
  parseCategoryPrefs,
  parseCategoryPrefsMap,
  parseHouseholdAccount,
} from "./householdRecords";
export { PROTECTED_PREFIX } from "./protectedForm";
export { STATE_FILE } from "./stateFile";
