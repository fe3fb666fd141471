// The active viewer as the screens see it.
import { appStore, type AppState } from "./state/store";
import type { Viewer } from "./types";
import { findViewer } from "./viewers";

export function useActiveViewer(): Viewer | undefined {
  return appStore((s) => findViewer(s));
}

export function isKidsViewer(
  state: Pick<AppState, "viewers" | "activeViewerId"> = appStore.getState(),
) {
  return findViewer(state)?.kids === true;
}

/** A new viewer of the household, live and not kids, whose languages were never asked. */
export function needsViewerLanguages(
  state: Pick<AppState, "quickStartDone" | "tracksAt" | "viewers" | "activeViewerId">,
): boolean {
  if (!state.quickStartDone || state.tracksAt !== 0) return false;
  const viewer = findViewer(state);
  return !!viewer && !viewer.deleted && !viewer.kids && viewer.id.startsWith("n-");
}
