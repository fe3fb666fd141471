// Loads a kind while a screen that shows it is mounted, again whenever the source or the
// active subscription record changes.
import { useCallback, useEffect } from "react";
import { appStore } from "../state/store";
import type { CatalogKind } from "../cache/catalogFiles";
import { catalogLoadStore } from "./catalogLoadStore";
import { loadCatalog } from "./loadCatalog";

export function useCatalogLoad(kind: CatalogKind) {
  const source = appStore((s) => s.source);
  const subscription = appStore((s) => s.profiles.find((p) => p.id === s.activeProfileId));
  const load = catalogLoadStore((s) => s[kind]);
  useEffect(() => {
    void loadCatalog(kind);
  }, [kind, source, subscription]);
  const reload = useCallback(() => loadCatalog(kind, true), [kind]);
  return { loading: load.loading, loadedAt: load.loadedAt, error: load.error, reload };
}
