// Loading one kind: the saved copy first, then the download unless the copy is fresh,
// parsed by the catalogue job, installed, and kept as the next saved copy.
import { appStore } from "../state/store";
import type { CatalogKind } from "../cache/catalogFiles";
import { canSaveCatalog } from "../cache/catalogFiles";
import { releaseCatalogText, touchSavedCatalog } from "../cache/savedCatalogs";
import type { Subscription, TransferProgress } from "../types";
import { LOAD_FAILED } from "../worker/constants";
import { earlyCatalogWorker } from "../worker/runCatalogJob";
import { downloadProgress } from "../xtream/body";
import { parcelReader } from "../worker/unpackParcel";
import { applyCatalog } from "./applyCatalog";
import { afterLoads, loadStateOf, patchLoadState } from "./catalogLoadStore";
import { catalogClient } from "./clientOptions";
import { downloadCatalog } from "./downloadCatalog";
import { isCatalogFresh } from "./freshness";
import { hashKey, pipeline, resetCatalogLoads, type RunningLoad } from "./pipelineState";
import { readSavedParcel } from "./savedParcel";
import { scheduleSavedCatalogWrite } from "./savedWrites";
import { activeXtreamSubscription, sameSubscription } from "./subscriptions";

function messageOf(error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  return message || LOAD_FAILED;
}

/** Loads the kind unless it is fresh or already loading; never rejects. */
export function loadCatalog(kind: CatalogKind, force = false): Promise<void> {
  const subscription = activeXtreamSubscription(appStore.getState());
  if (!subscription) return Promise.resolve();
  if (!sameSubscription(subscription, pipeline.current)) resetCatalogLoads();
  pipeline.current = subscription;

  const running = pipeline.jobs.get(kind);
  if (running && !force) return running.promise;
  if (!force && isCatalogFresh(kind, loadStateOf(kind).loadedAt, Date.now()))
    return Promise.resolve();
  running?.controller.abort();

  const controller = new AbortController();
  const entry: RunningLoad = { controller, promise: Promise.resolve() };
  entry.promise = runLoad(kind, force, subscription, controller).finally(() => {
    if (pipeline.jobs.get(kind) === entry) pipeline.jobs.delete(kind);
  });
  pipeline.jobs.set(kind, entry);
  return entry.promise;
}

async function runLoad(
  kind: CatalogKind,
  force: boolean,
  subscription: Subscription,
  controller: AbortController,
): Promise<void> {
  const { signal } = controller;
  const key = hashKey(subscription.id, kind);
  // Whether this job still speaks for what is on screen; a stale one ends without a trace.
  const current = () =>
    !signal.aborted &&
    sameSubscription(pipeline.current, subscription) &&
    appStore.getState().source === "xtream";
  const firstLoad = loadStateOf(kind).loadedAt === undefined;
  const readCopy = firstLoad && !pipeline.hashes.has(key);

  try {
    patchLoadState(kind, {
      loading: true,
      error: undefined,
      transfer: { phase: readCopy ? "reading" : "connecting", received: 0 },
    });

    if (readCopy) {
      const reader = parcelReader();
      const saved = await readSavedParcel(subscription, kind, signal, reader.add);
      if (!current()) return;
      const unpacked = saved ? await reader.finish(saved.parcel).catch(() => undefined) : undefined;
      if (!current()) return;
      if (saved && unpacked) {
        pipeline.hashes.set(key, { hash: saved.hash, savedAt: saved.savedAt });
        applyCatalog(unpacked, saved.later);
      }
    }

    const known = pipeline.hashes.get(key);
    // Films and series saved today need no download; live channels always get one.
    if (
      firstLoad &&
      !force &&
      known &&
      kind !== "live" &&
      isCatalogFresh(kind, known.savedAt, Date.now())
    ) {
      patchLoadState(kind, { loading: false, loadedAt: known.savedAt });
      return;
    }

    patchLoadState(kind, { transfer: { phase: "connecting", received: 0 } });
    const progress = (transfer: TransferProgress) => {
      if (current()) patchLoadState(kind, { transfer });
    };
    // The job's worker loads while the list is asked for.
    const worker = earlyCatalogWorker();
    let downloaded: Awaited<ReturnType<typeof downloadCatalog>>;
    try {
      downloaded = await downloadCatalog(kind, catalogClient(subscription), signal, progress);
    } catch (error) {
      worker.drop();
      throw error;
    }
    if (!current()) return worker.drop();
    // A body the job reads itself reports its progress from there.
    const onReceived = (received: number, done: boolean) =>
      progress(
        done ? { phase: "processing", received } : downloadProgress(received, downloaded.total),
      );

    // The items are parsed here as the worker sends them, while it groups the versions.
    const reader = parcelReader();
    const result = await worker.run(
      {
        from: "download",
        kind,
        categories: downloaded.categories,
        accountInfo: downloaded.accountInfo,
        chunks: downloaded.chunks,
        bodyUrl: downloaded.bodyUrl,
        total: downloaded.total,
        timeoutMs: downloaded.timeoutMs,
        owner: { username: subscription.username, password: subscription.password },
        shown: known?.hash,
        save: canSaveCatalog(subscription),
      },
      signal,
      reader.add,
      onReceived,
    );

    if (result.changed) {
      // A worker keeps the texts to save until a write takes them or they are let go; the
      // groups to save come after the list from one, made with the orders.
      const { raw, layout } = result;
      // Asked for once the start's own work is done.
      const later = result.later && afterLoads().then(result.later);
      const groups = (
        later ? later.then((parts) => parts.rawGroups) : Promise.resolve(result.rawGroups)
      ).then((text) => {
        if (text !== undefined && layout !== undefined) return { text, layout };
        releaseCatalogText(text);
        return undefined;
      });
      let written = false;
      try {
        if (!current()) return;
        const unpacked = await reader.finish(result.parcel);
        if (!current()) return;
        pipeline.hashes.set(key, { hash: result.hash, savedAt: Date.now() });
        applyCatalog(unpacked, later);
        if (raw !== undefined) {
          scheduleSavedCatalogWrite(subscription, kind, raw, result.redacted === true, groups);
          written = true;
        }
      } finally {
        if (!written) {
          releaseCatalogText(raw);
          void groups.then((made) => releaseCatalogText(made?.text));
        }
      }
    } else {
      if (!current()) return;
      pipeline.hashes.set(key, { hash: result.hash, savedAt: Date.now() });
      void touchSavedCatalog(subscription, kind);
    }
    patchLoadState(kind, { loading: false, loadedAt: Date.now() });
  } catch (error) {
    if (!current()) return;
    patchLoadState(kind, { loading: false, error: messageOf(error) });
    // The requests still running beside the failed one are no longer wanted.
    controller.abort();
  }
}
