// The catalogue pipeline from the root: it follows the sources from the first render and,
// once the saved state is in, shows the saved copies of the active subscription and then
// loads live channels, films and series, all at once: each kind parses in its own worker, and
// one after the other the films alone would keep the series waiting for many seconds.
import { useEffect } from "react";
import { CATALOG_KINDS } from "../../catalog/cache/catalogFiles";
import { loadCatalog } from "../../catalog/pipeline/loadCatalog";
import { preloadSavedCatalog } from "../../catalog/pipeline/preloadSavedCatalog";
import { watchCatalogSources } from "../../catalog/pipeline/watchCatalogSources";
import { appStore } from "../state/store";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { prefetchHomeSnapshot, watchHomeSnapshots } from "../../library/home/snapshotFiles";

/** The home snapshot, then saved copies of every kind, then the loads of every kind at once. */
export async function loadEveryKind(): Promise<void> {
  // The home snapshot is asked for before the large copies, so it never waits behind them.
  const subscription = activeXtreamSubscription(appStore.getState());
  if (subscription) prefetchHomeSnapshot(subscription);
  await Promise.all(CATALOG_KINDS.map((kind) => preloadSavedCatalog(kind)));
  await Promise.all(CATALOG_KINDS.map((kind) => loadCatalog(kind)));
}

export function useCatalogLoading(hydrated: boolean): void {
  useEffect(() => watchCatalogSources(), []);
  useEffect(() => watchHomeSnapshots(), []);
  const source = appStore((s) => s.source);
  const subscription = appStore((s) => s.profiles.find((p) => p.id === s.activeProfileId));
  useEffect(() => {
    if (!hydrated || source !== "xtream" || !subscription) return;
    void loadEveryKind();
  }, [hydrated, source, subscription]);
}
