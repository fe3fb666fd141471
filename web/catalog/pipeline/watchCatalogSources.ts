// The pipeline's reaction to the central state: a new source or another subscription
// resets every kind; a subscription that leaves the list loses its saved copies.
import { appStore } from "../state/store";
import { deleteSavedCatalogs } from "../cache/savedCatalogs";
import { pipeline, resetCatalogLoads } from "./pipelineState";
import { cancelSavedCatalogWrites } from "./savedWrites";
import { activeXtreamSubscription, sameSubscription } from "./subscriptions";

let stop: (() => void) | undefined;

/** Starts watching (once); gives the function that stops it. */
export function watchCatalogSources(): () => void {
  stop ??= appStore.subscribe((state, previous) => {
    if (
      state.source !== previous.source ||
      (pipeline.current !== undefined &&
        !sameSubscription(activeXtreamSubscription(state), pipeline.current))
    )
      resetCatalogLoads();
    if (state.profiles !== previous.profiles) {
      const kept = new Set(state.profiles.map((p) => p.id));
      for (const old of previous.profiles) {
        if (kept.has(old.id)) continue;
        cancelSavedCatalogWrites(old.id);
        void deleteSavedCatalogs(old.id);
      }
    }
  });
  return () => {
    stop?.();
    stop = undefined;
  };
}
