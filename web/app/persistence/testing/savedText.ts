// The saved state as one text, the imported list inline under `playlist` as its last key: the
// record as earlier builds wrote it, and as the restore still reads it.
import type { AppData } from "../../state/store";
import { savedStateParts } from "../serialize";

export function serializeSavedState(s: AppData): string {
  const { head, playlist } = savedStateParts(s);
  if (playlist === undefined) return head;
  const { streams, categories, origin } = playlist;
  const inline = origin === null ? { streams, categories } : { streams, categories, origin };
  return `${head.slice(0, -1)},"playlist":${JSON.stringify(inline)}}`;
}
