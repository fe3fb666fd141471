// The imported list's own store file. It is written once per list, not with every change of
// the saved record (which would carry a hundred megabytes each time), and its text goes to
// the program as a raw upload, the way catalogue copies do. It is emptied once the list is no
// longer the source, so its credential-bearing addresses do not stay behind.
import { withStoreFile } from "../../catalog/cache/storeFile";
import { openPlaylist, sealPlaylist } from "./playlistSeal";
import { sameList } from "./serialize";
import type { SavedPlaylist } from "./sources";

export const PLAYLIST_FILE = "zibtv-playlist.bin";
export const PLAYLIST_KEY = "playlist";
const DATA_FIELD = "data";

async function readBody(url: string): Promise<Uint8Array> {
  const response = await fetch(url, { cache: "no-store" });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * What the file holds as far as this run knows: that list; none; a list this run does not
 * use (it could not be opened, or the saved record names another source), emptied by the
 * next write without a list; or unknown (the saved record could not be read: the file is
 * left as it is until a new list replaces it).
 */
export type HeldPlaylist = SavedPlaylist | "none" | "stale" | "unknown";

export class PlaylistFile {
  private held: HeldPlaylist = "unknown";

  /** The saved list (its channels not yet checked); null when there is none or it does not open. */
  async read(): Promise<Record<string, unknown> | null> {
    const entry = await withStoreFile(PLAYLIST_FILE, (store) =>
      store.getBulk(PLAYLIST_KEY, DATA_FIELD),
    );
    if (!entry) {
      this.held = "none";
      return null;
    }
    const inline = entry.value[DATA_FIELD];
    const data =
      typeof inline === "string"
        ? inline
        : entry.bodyUrl !== undefined
          ? await readBody(entry.bodyUrl)
          : undefined;
    const opened = data === undefined ? null : await openPlaylist(entry.value, data);
    if (opened === null) this.held = "stale";
    return opened;
  }

  holding(held: HeldPlaylist): void {
    this.held = held;
  }

  /** Writes the list unless the file holds it already; without a list, empties the file. */
  async write(playlist: SavedPlaylist | undefined): Promise<void> {
    const held = this.held;
    if (playlist === undefined) {
      if (held === "none" || held === "unknown") return;
      await withStoreFile(PLAYLIST_FILE, async (store) => {
        if (await store.delete(PLAYLIST_KEY)) await store.save();
      });
      this.held = "none";
      return;
    }
    if (typeof held === "object" && sameList(held, playlist)) return;
    const { value, data } = await sealPlaylist(playlist);
    await withStoreFile(PLAYLIST_FILE, async (store) => {
      await store.setBulk(PLAYLIST_KEY, { ...value }, DATA_FIELD, data);
      await store.save();
    });
    this.held = playlist;
  }
}
