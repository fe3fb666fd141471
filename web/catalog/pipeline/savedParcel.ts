// The saved copy of a kind as a parcel, or none when there is no usable copy.
import type { CatalogKind } from "../cache/catalogFiles";
import { readSavedCatalog } from "../cache/savedCatalogs";
import type { Subscription } from "../types";
import { earlyCatalogWorker } from "../worker/runCatalogJob";
import { afterLoads } from "./catalogLoadStore";
import type { LateParts, Parcel } from "../worker/types";

export interface SavedParcel {
  parcel: Parcel;
  hash: string;
  savedAt: number;
  /** The orders, when a worker makes them after the parcel: asked for once the loads end. */
  later?: Promise<Pick<LateParts, "orders">>;
}

/** With `onPart`, the parcel's slices go to it as they come (see runCatalogJob). */
export async function readSavedParcel(
  subscription: Subscription,
  kind: CatalogKind,
  signal?: AbortSignal,
  onPart?: (slice: string) => void,
): Promise<SavedParcel | undefined> {
  // The job's worker loads while the store reads the copy.
  const worker = earlyCatalogWorker();
  const saved = await readSavedCatalog(subscription, kind);
  if (!saved) {
    worker.drop();
    return undefined;
  }
  const { savedAt } = saved;
  try {
    const result = await worker.run(
      {
        from: "saved",
        kind,
        raw: saved.raw,
        bodyUrl: saved.bodyUrl,
        redacted: saved.redacted,
        groups: saved.groups,
      },
      signal,
      onPart,
    );
    if (!result.changed) return undefined;
    const read: SavedParcel = { parcel: result.parcel, hash: result.hash, savedAt };
    if (result.later) read.later = afterLoads().then(result.later);
    return read;
  } catch {
    // A foreign or damaged copy is no copy: the download goes on.
    return undefined;
  }
}
