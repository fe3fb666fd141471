// Which subscription may have catalogue copies, what their files are called, and whose they are.
import { isInsideShell } from "../../foundation/native/environment";
import type { Subscription } from "../types";
import { sha256Hex } from "./sha256";

export type CatalogKind = "live" | "movies" | "series";
export const CATALOG_KINDS: readonly CatalogKind[] = ["live", "movies", "series"];

// Ids come back from saved and synced files: only the shape the program itself gives
// subscriptions (a UUID) ever becomes part of a file name.
const FILE_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function isCatalogFileId(id: unknown): id is string {
  return typeof id === "string" && FILE_ID.test(id);
}

export function catalogFileName(id: string, kind: CatalogKind): string {
  return `catalog-${id}-${kind}.json`;
}

/** Whether copies of this subscription's catalogue may be read and written. */
export function canSaveCatalog(subscription: Pick<Subscription, "id">): boolean {
  return isInsideShell() && isCatalogFileId(subscription.id);
}

/** SHA-256 of address and user name: a new password keeps the copies, a new account does not. */
export function catalogOwner(
  subscription: Pick<Subscription, "baseUrl" | "username">,
): Promise<string> {
  return sha256Hex(`${subscription.baseUrl}\n${subscription.username}`);
}
