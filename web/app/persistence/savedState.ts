// Reading the saved state back at start, then writing it whenever a saved field changes.
import { appStore } from "../state/store";
import {
  isProtected,
  protectedSavedText,
  readableSavedState,
  type KeptProtected,
} from "./protectedForm";
import { isPlainObject } from "../../foundation/persistence/fields";
import { restoreSavedState } from "./restore";
import { savedStateParts } from "./serialize";
import { StateFile } from "../../foundation/persistence/stateFile";
import { StateWriter } from "../../foundation/persistence/stateWriter";
import { watchedChanged } from "./watchedFields";

export { STATE_FILE } from "../../foundation/persistence/stateFile";

export interface HydrationResult {
  /** The saved state could not be read or restored. */
  storageError: boolean;
  file: StateFile;
  kept: KeptProtected;
  /** The file holds secrets in clear: write it again at once, protected. */
  rewrite: boolean;
}

function holdsClearSecrets(record: unknown): boolean {
  if (!isPlainObject(record)) return false;
  if (isPlainObject(record.playlist)) return true;
  if (!Array.isArray(record.profiles)) return false;
  return record.profiles.some(
    (p) =>
      isPlainObject(p) &&
      typeof p.password === "string" &&
      p.password !== "" &&
      !isProtected(p.password),
  );
}

/**
 * Reads the saved state back into the central state; null when `wanted` turned false on
 * the way (nothing is restored then).
 */
export async function hydrate(wanted: () => boolean = () => true): Promise<HydrationResult | null> {
  const file = new StateFile();
  let value: unknown;
  try {
    value = await file.read();
  } catch {
    return wanted() ? { storageError: true, file, kept: new Map(), rewrite: false } : null;
  }
  if (!wanted()) return null;
  if (value === undefined || value === null)
    return { storageError: false, file, kept: new Map(), rewrite: false };
  try {
    const parsed: unknown = typeof value === "string" ? JSON.parse(value) : value;
    const readable = await readableSavedState(parsed);
    if (!wanted()) return null;
    restoreSavedState(readable.record);
    return { storageError: false, file, kept: readable.kept, rewrite: holdsClearSecrets(parsed) };
  } catch {
    // A damaged record, or one of a newer version: kept aside, and this run saves anew.
    await file.setAside(value).catch(() => {});
    return { storageError: true, file, kept: new Map(), rewrite: false };
  }
}

/** Writes the saved fields whenever they change; reports each write's outcome; returns the stop. */
export function startPersistence(
  hydration: HydrationResult,
  report: (failed: boolean) => void,
): () => void {
  const current = () => savedStateParts(appStore.getState());
  const writer = new StateWriter({
    initial: hydration.rewrite ? null : current(),
    write: async (parts) => hydration.file.write(await protectedSavedText(parts, hydration.kept)),
    report,
    current,
  });
  const unsubscribe = appStore.subscribe((state, previous) => {
    if (watchedChanged(state, previous)) writer.offer(savedStateParts(state));
  });
  if (hydration.rewrite) writer.offer(current());
  return () => {
    unsubscribe();
    writer.stop();
  };
}
