// Reading the saved state back at start, then writing it whenever a saved field changes.
import { appStore } from "../state/store";
import { protectedSavedText, readableSavedState, type KeptProtected } from "./protectedForm";
import { isProtected } from "../../foundation/persistence/protectedTexts";
import { isPlainObject } from "../../foundation/persistence/fields";
import { PlaylistFile } from "./playlistFile";
import { restoreSavedState } from "./restore";
import { sameParts, savedStateParts } from "./serialize";
import type { SavedPlaylist } from "./sources";
import { StateFile } from "../../foundation/persistence/stateFile";
import { StateWriter } from "../../foundation/persistence/stateWriter";
import { watchedChanged } from "./watchedFields";

export { STATE_FILE } from "../../foundation/persistence/stateFile";

export interface HydrationResult {
  /** The saved state could not be read or restored. */
  storageError: boolean;
  file: StateFile;
  /** The imported list's own file. */
  playlist: PlaylistFile;
  kept: KeptProtected;
  /**
   * Write it again at once: the file holds secrets in clear, or an imported list inside the
   * record (as earlier builds kept it), which moves to its own file.
   */
  rewrite: boolean;
}

function needsRewrite(record: unknown): boolean {
  if (!isPlainObject(record)) return false;
  if (record.playlist !== undefined) return true;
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
  const playlist = new PlaylistFile();
  const result = (storageError: boolean, kept: KeptProtected = new Map(), rewrite = false) => ({
    storageError,
    file,
    playlist,
    kept,
    rewrite,
  });
  let value: unknown;
  try {
    value = await file.read();
  } catch {
    return wanted() ? result(true) : null;
  }
  if (!wanted()) return null;
  if (value === undefined || value === null) {
    playlist.holding("none");
    return result(false);
  }
  try {
    const parsed: unknown = typeof value === "string" ? JSON.parse(value) : value;
    const readable = await readableSavedState(parsed);
    const record = readable.record;
    // The list is in its own file, unless the record is an earlier build's that holds it.
    const apart = isPlainObject(record) && record.source === "m3u" && record.playlist === undefined;
    const list = apart ? await playlist.read().catch(() => null) : null;
    if (!wanted()) return null;
    restoreSavedState(
      list !== null && isPlainObject(record) ? { ...record, playlist: list } : record,
    );
    const s = appStore.getState();
    if (list !== null && s.source === "m3u") {
      playlist.holding({
        streams: s.liveStreams,
        categories: s.liveCategories,
        origin: s.playlistOrigin,
      });
    } else if (!apart) playlist.holding("stale");
    return result(false, readable.kept, needsRewrite(parsed));
  } catch {
    // A damaged record, or one of a newer version: kept aside, and this run saves anew.
    await file.setAside(value).catch(() => {});
    return result(true);
  }
}

/** Whether the state moved on from this list (an import sets the source, then the channels). */
function superseded(list: SavedPlaylist): boolean {
  const s = appStore.getState();
  return (
    s.source !== "m3u" ||
    s.liveStreams !== list.streams ||
    s.liveCategories !== list.categories ||
    s.playlistOrigin !== list.origin
  );
}

/** Writes the saved fields whenever they change; reports each write's outcome; returns the stop. */
export function startPersistence(
  hydration: HydrationResult,
  report: (failed: boolean) => void,
): () => void {
  const current = () => savedStateParts(appStore.getState());
  const writer = new StateWriter({
    initial: hydration.rewrite ? null : current(),
    same: sameParts,
    write: async (parts) => {
      // A list already replaced is not sealed: the newer state is queued right behind.
      if (parts.playlist !== undefined && superseded(parts.playlist)) return;
      // The list first, so that a record naming it as the source never goes without it.
      await hydration.playlist.write(parts.playlist);
      await hydration.file.write(await protectedSavedText(parts, hydration.kept));
    },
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
