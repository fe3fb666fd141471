// The saved copy is written 1.5 s after the new data is shown, and not before the version
// groups to keep beside it are made. A subscription that leaves the list has its pending
// writes cancelled, so that a late write cannot bring back the files its removal just emptied.
import type { CatalogKind } from "../cache/catalogFiles";
import {
  releaseCatalogText,
  writeSavedCatalog,
  type CatalogGroups,
  type CatalogText,
} from "../cache/savedCatalogs";
import type { Subscription } from "../types";

export const SAVE_DELAY_MS = 1500;

interface PendingWrite {
  id: string;
  timer: ReturnType<typeof setTimeout>;
  raw: CatalogText;
  cancelled: boolean;
  /** The groups, once made (none for a copy without). */
  groups?: { made: CatalogGroups | undefined };
}

const pending = new Map<string, PendingWrite>();

/** A write that will not happen: its texts are let go (the groups' once made). */
function drop(entry: PendingWrite) {
  entry.cancelled = true;
  clearTimeout(entry.timer);
  releaseCatalogText(entry.raw);
  releaseCatalogText(entry.groups?.made?.text);
}

export function scheduleSavedCatalogWrite(
  subscription: Subscription,
  kind: CatalogKind,
  raw: CatalogText,
  redacted: boolean,
  groups?: CatalogGroups | Promise<CatalogGroups | undefined>,
): void {
  const key = `${subscription.id}|${kind}`;
  // A newer copy of the same file replaces the one still waiting.
  const waiting = pending.get(key);
  if (waiting) drop(waiting);
  let due = false;
  const write = () => {
    if (!due || !entry.groups || entry.cancelled) return;
    pending.delete(key);
    void writeSavedCatalog(subscription, kind, raw, redacted, entry.groups.made);
  };
  const timer = setTimeout(() => {
    due = true;
    write();
  }, SAVE_DELAY_MS);
  const entry: PendingWrite = { id: subscription.id, timer, raw, cancelled: false };
  pending.set(key, entry);
  void Promise.resolve(groups)
    .catch(() => undefined)
    .then((made) => {
      if (entry.cancelled) return releaseCatalogText(made?.text);
      entry.groups = { made };
      write();
    });
}

export function cancelSavedCatalogWrites(subscriptionId: string): void {
  for (const [key, entry] of pending) {
    if (entry.id !== subscriptionId) continue;
    drop(entry);
    pending.delete(key);
  }
}
