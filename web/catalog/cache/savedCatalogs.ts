// Saved copies of each subscription's catalogues, so the next start shows them at once.
// Reading reports every failure as no copy; writing never reports one.
import type { Subscription } from "../types";
import {
  CATALOG_KINDS,
  canSaveCatalog,
  catalogFileName,
  catalogOwner,
  type CatalogKind,
} from "./catalogFiles";
import { isTextLayout, type TextLayout } from "../worker/textLayout";
import { withStoreFile } from "./storeFile";
import { uploadsItself, type BulkText } from "../../foundation/native/storeBulk";

const CATALOG_KEY = "catalog";
const CHECKED_KEY = "checked";
const VERSION = 1;
const DATA_FIELD = "data";
// The version groups of the copy, written with it (same `savedAt`). The version changes
// whenever the grouping does, so that groups of an older grouping are not taken.
const GROUPS_KEY = "groups";
const GROUPS_VERSION = 1;

/** A catalogue's JSON text, its UTF-8 bytes, a blob of them, or a text that uploads itself. */
export type CatalogText = BulkText;

/** A text that uploads itself and is not going to be used: its holder may let it go. */
export function releaseCatalogText(text: CatalogText | undefined): void {
  if (uploadsItself(text)) text.release();
}

/** The version groups to keep beside a copy: their text, and where the copy's slices lie. */
export interface CatalogGroups {
  text: CatalogText;
  layout: TextLayout;
}

interface SavedCatalog {
  /**
   * The credential-free JSON text of the catalogue, when the store answered it inline; else
   * `bodyUrl`, a one-time address that streams it (read by the catalogue job).
   */
  raw?: string;
  bodyUrl?: string;
  /** When the copy was written or last found unchanged. */
  savedAt: number;
  /** Redaction left texts out of this copy: it must not stand for a download. */
  redacted: boolean;
  /** The version groups written with the copy: their text inline or an address serving it. */
  groups?: { raw?: string; bodyUrl?: string; layout: TextLayout };
}

type Owned = Pick<Subscription, "id" | "baseUrl" | "username">;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const timeOf = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) ? value : 0;

export async function readSavedCatalog(
  subscription: Owned,
  kind: CatalogKind,
): Promise<SavedCatalog | undefined> {
  if (!canSaveCatalog(subscription)) return undefined;
  try {
    const owner = await catalogOwner(subscription);
    const [entry, checked, groups] = await withStoreFile(
      catalogFileName(subscription.id, kind),
      // At once: each answer waits for the interface thread, which may be busy.
      (store) =>
        Promise.all([
          store.getBulk(CATALOG_KEY, DATA_FIELD),
          store.get(CHECKED_KEY),
          kind === "live" ? undefined : store.getBulk(GROUPS_KEY, DATA_FIELD),
        ]),
    );
    const catalog = entry?.value;
    if (!catalog || catalog.version !== VERSION) return undefined;
    const inline = typeof catalog.data === "string" ? catalog.data : undefined;
    if (inline === undefined && entry.bodyUrl === undefined) return undefined;
    // A foreign copy is left unread; its one-time address simply expires.
    if (catalog.owner !== owner) return undefined;
    const checkedAt = isRecord(checked) && checked.owner === owner ? timeOf(checked.savedAt) : 0;
    const saved: SavedCatalog = {
      savedAt: Math.max(timeOf(catalog.savedAt), checkedAt),
      redacted: catalog.redacted === true,
    };
    if (inline !== undefined) saved.raw = inline;
    else saved.bodyUrl = entry.bodyUrl;
    const madeWith =
      groups?.value.version === GROUPS_VERSION &&
      groups.value.savedAt === catalog.savedAt &&
      !saved.redacted;
    const layout = groups?.value.layout;
    if (madeWith && isTextLayout(layout)) {
      if (typeof groups.value.data === "string") saved.groups = { raw: groups.value.data, layout };
      else if (groups.bodyUrl !== undefined) saved.groups = { bodyUrl: groups.bodyUrl, layout };
    }
    return saved;
  } catch {
    return undefined;
  }
}

/**
 * Writes a new copy; `redacted` marks a copy from which redaction left texts out, `groups`
 * are its version groups (films and series).
 */
export async function writeSavedCatalog(
  subscription: Owned,
  kind: CatalogKind,
  raw: CatalogText,
  redacted = false,
  groups?: CatalogGroups,
): Promise<void> {
  try {
    if (!canSaveCatalog(subscription)) return;
    const owner = await catalogOwner(subscription);
    const now = Date.now();
    const record: Record<string, unknown> = { version: VERSION, owner, savedAt: now };
    if (redacted) record.redacted = true;
    await withStoreFile(catalogFileName(subscription.id, kind), async (store) => {
      await store.setBulk(CATALOG_KEY, record, DATA_FIELD, raw);
      if (groups !== undefined && !redacted) {
        const value = { version: GROUPS_VERSION, savedAt: now, layout: groups.layout };
        await store.setBulk(GROUPS_KEY, value, DATA_FIELD, groups.text);
      } else if (kind !== "live") await store.delete(GROUPS_KEY);
      await store.set(CHECKED_KEY, { owner, savedAt: now });
      await store.save();
    });
  } catch {
    // The old copy (or none) stays; the next download writes again.
  } finally {
    releaseCatalogText(raw);
    releaseCatalogText(groups?.text);
  }
}

/** Renews the date of the copy after a download found it unchanged. */
export async function touchSavedCatalog(subscription: Owned, kind: CatalogKind): Promise<void> {
  if (!canSaveCatalog(subscription)) return;
  try {
    const owner = await catalogOwner(subscription);
    await withStoreFile(catalogFileName(subscription.id, kind), async (store) => {
      await store.set(CHECKED_KEY, { owner, savedAt: Date.now() });
      await store.save();
    });
  } catch {
    // Not reported: the copy just looks older.
  }
}

/** Empties the three files of a subscription that left the list. */
export async function deleteSavedCatalogs(subscriptionId: string): Promise<void> {
  if (!canSaveCatalog({ id: subscriptionId })) return;
  await Promise.all(
    CATALOG_KINDS.map((kind) =>
      withStoreFile(catalogFileName(subscriptionId, kind), async (store) => {
        if ((await store.length()) === 0) return;
        await store.clear();
        await store.save();
      }).catch(() => {}),
    ),
  );
}
