// The saved copy of a kind as a parcel, or none when there is no usable copy.
import type { CatalogKind } from "../cache/catalogFiles";
import { readSavedCatalog } from "../cache/savedCatalogs";
import type { Subscription } from "../types";
import { runCatalogJob } from "../worker/runCatalogJob";
import type { Parcel } from "../worker/types";

export interface SavedParcel {
  parcel: Parcel;
  hash: string;
  savedAt: number;
}

export async function readSavedParcel(
  subscription: Subscription,
  kind: CatalogKind,
  signal?: AbortSignal,
): Promise<SavedParcel | undefined> {
  const saved = await readSavedCatalog(subscription, kind);
  if (!saved) return undefined;
  try {
    const result = await runCatalogJob(
      { from: "saved", kind, raw: saved.raw, redacted: saved.redacted },
      signal,
    );
    if (!result.changed) return undefined;
    return { parcel: result.parcel, hash: result.hash, savedAt: saved.savedAt };
  } catch {
    // A foreign or damaged copy is no copy: the download goes on.
    return undefined;
  }
}
