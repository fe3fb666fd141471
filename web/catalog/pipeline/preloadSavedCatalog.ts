// Showing a kind's saved copy early, once per subscription, while nothing of it is on
// screen yet. It sets no load date: the next load decides whether to download.
import { appStore } from "../state/store";
import type { AppData } from "../state/store";
import type { CatalogKind } from "../cache/catalogFiles";
import { parcelReader } from "../worker/unpackParcel";
import { applyCatalog } from "./applyCatalog";
import { loadStateOf } from "./catalogLoadStore";
import { hashKey, pipeline, resetCatalogLoads } from "./pipelineState";
import { readSavedParcel } from "./savedParcel";
import { activeXtreamSubscription, sameSubscription } from "./subscriptions";

function listOf(kind: CatalogKind, s: AppData): readonly unknown[] {
  return kind === "live" ? s.liveStreams : kind === "movies" ? s.movies : s.series;
}

const qualifies = (kind: CatalogKind) =>
  !pipeline.jobs.has(kind) &&
  loadStateOf(kind).loadedAt === undefined &&
  listOf(kind, appStore.getState()).length === 0;

export async function preloadSavedCatalog(kind: CatalogKind): Promise<void> {
  const subscription = activeXtreamSubscription(appStore.getState());
  if (!subscription) return;
  const key = hashKey(subscription.id, kind);
  if (!qualifies(kind) || pipeline.preloaded.has(key)) return;
  pipeline.preloaded.add(key);

  const reader = parcelReader();
  const saved = await readSavedParcel(subscription, kind, undefined, reader.add);
  const unpacked = saved ? await reader.finish(saved.parcel).catch(() => undefined) : undefined;
  if (!saved || !unpacked) return;
  if (!sameSubscription(activeXtreamSubscription(appStore.getState()), subscription)) return;
  if (!qualifies(kind)) return;

  if (!sameSubscription(pipeline.current, subscription)) {
    // What the pipeline knew belonged to another subscription.
    if (pipeline.current) resetCatalogLoads();
    pipeline.preloaded.add(key);
  }
  pipeline.current = subscription;
  pipeline.hashes.set(key, { hash: saved.hash, savedAt: saved.savedAt });
  applyCatalog(unpacked, saved.later);
}
