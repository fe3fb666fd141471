// The saved copy is written 1.5 s after the new data is shown. A subscription that leaves
// the list has its pending writes cancelled, so that a late write cannot bring back the
// files its removal just emptied.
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
  texts: (CatalogText | undefined)[];
}

const pending = new Map<string, PendingWrite>();

/** A write that will not happen: its texts are let go. */
function drop(entry: PendingWrite) {
  clearTimeout(entry.timer);
  for (const text of entry.texts) releaseCatalogText(text);
}

export function scheduleSavedCatalogWrite(
  subscription: Subscription,
  kind: CatalogKind,
  raw: CatalogText,
  redacted: boolean,
  groups?: CatalogGroups,
): void {
  const key = `${subscription.id}|${kind}`;
  // A newer copy of the same file replaces the one still waiting.
  const waiting = pending.get(key);
  if (waiting) drop(waiting);
  const timer = setTimeout(() => {
    pending.delete(key);
    void writeSavedCatalog(subscription, kind, raw, redacted, groups);
  }, SAVE_DELAY_MS);
  pending.set(key, { id: subscription.id, timer, texts: [raw, groups?.text] });
}

export function cancelSavedCatalogWrites(subscriptionId: string): void {
  for (const [key, entry] of pending) {
    if (entry.id !== subscriptionId) continue;
    drop(entry);
    pending.delete(key);
  }
}
