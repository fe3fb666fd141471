// Viewer records: the main viewer, live viewers, names.
import type { Viewer } from "./types";

export const mainViewerId = "main";

export function defaultMainViewer(): Viewer {
  return { id: mainViewerId, name: "", color: 0, kids: false, at: 0 };
}

export function liveViewers(viewers: readonly Viewer[]): Viewer[] {
  return viewers.filter((viewer) => !viewer.deleted);
}

export function findViewer(state: { viewers: readonly Viewer[]; activeViewerId: string }) {
  return state.viewers.find((viewer) => viewer.id === state.activeViewerId);
}

export function displayViewerName(viewer: Pick<Viewer, "name">, fallback: string): string {
  const name = viewer.name.trim();
  return name || fallback;
}

/**
 * Freezes the automatic pictures of the other live viewers into their records.
 * Stand-in: the automatic assignment comes with the avatar catalogue; until then
 * no picture is written and the list is returned as it is.
 */
export function fixAssignedAvatars(viewers: Viewer[], _viewerId: string, _time: number): Viewer[] {
  return viewers;
}
