// Makes sure the kinds a page needs show their saved copies; true once they did, unless one
// of their lists is still empty while it loads.
import { useEffect, useState } from "react";
import { appStore } from "../../household/state/store";
import type { CatalogKind } from "../../catalog/cache/catalogFiles";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { preloadSavedCatalog } from "../../catalog/pipeline/preloadSavedCatalog";

export function useCataloguesReady(kinds: readonly CatalogKind[], enabled = true): boolean {
  const kindsKey = kinds.join(",");
  const [doneFor, setDoneFor] = useState<string>();

  useEffect(() => {
    if (!enabled) return;
    let live = true;
    void (async () => {
      for (const kind of kindsKey.split(",") as CatalogKind[]) {
        if (!kind) continue;
        await preloadSavedCatalog(kind).catch(() => {});
      }
      if (live) setDoneFor(kindsKey);
    })();
    return () => {
      live = false;
    };
  }, [kindsKey, enabled]);

  const someEmpty = appStore((s) =>
    kinds.some(
      (k) => (k === "live" ? s.liveStreams : k === "movies" ? s.movies : s.series).length === 0,
    ),
  );
  const someLoading = catalogLoadStore((l) => kinds.some((k) => l[k].loading));
  return doneFor === kindsKey && !(someEmpty && someLoading);
}
