// A page's version groups without holding up its first frame: groups already computed come at
// once, a short list is grouped in place, and a long one in slices while the page shows.
import { useEffect, useState } from "react";
import type { SliceOptions } from "../../catalog/slices";

/** Up to this many items are grouped during the render (a few milliseconds at most). */
const IN_PLACE_MAX = 2000;
const SLICE_MS = 8;

export interface GroupsSource<T, C, G> {
  cached(list: readonly T[], categories: readonly C[]): G | undefined;
  now(list: readonly T[], categories: readonly C[]): G;
  inSlices(list: readonly T[], categories: readonly C[], options: SliceOptions): Promise<G>;
}

/** The list's groups, or null while they are computed (and while `list` is null). */
export function useVersionGroups<T, C, G>(
  source: GroupsSource<T, C, G>,
  list: readonly T[] | null,
  categories: readonly C[],
): G | null {
  const [done, setDone] = useState<{ list: readonly T[]; categories: readonly C[]; groups: G }>();
  const ready =
    list === null
      ? null
      : (source.cached(list, categories) ??
        (list.length <= IN_PLACE_MAX ? source.now(list, categories) : undefined));
  const waiting = list !== null && ready === undefined;
  useEffect(() => {
    if (!waiting || list === null) return;
    const controller = new AbortController();
    source
      .inSlices(list, categories, { signal: controller.signal, sliceMs: SLICE_MS })
      .then((groups) => setDone({ list, categories, groups }))
      // Aborted when the page closes or the list changes.
      .catch(() => {});
    return () => controller.abort();
  }, [source, list, categories, waiting]);
  if (list === null) return null;
  if (ready !== undefined) return ready;
  return done && done.list === list && done.categories === categories ? done.groups : null;
}
