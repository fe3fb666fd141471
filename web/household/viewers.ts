// Viewer records: the main viewer, live viewers, ids, colours, names.
import { randomUuid } from "../foundation/native/uuid";
import type { Viewer } from "./types";

export const mainViewerId = "main";
/** Live viewers at most; tombstones do not count. */
export const maxViewers = 5;

export const viewerColours = ["#7c3aed", "#0891b2", "#db2777", "#ea580c", "#16a34a", "#ca8a04"];

const VIEWER_ID = /^[\w-]{1,40}$/;

export function isViewerId(id: unknown): id is string {
  return typeof id === "string" && VIEWER_ID.test(id);
}

export function newViewerId(): string {
  return `n-${randomUuid()}`;
}

/** Any colour outside the palette reads as its first. */
export function paletteColour(color: unknown): string {
  return Number.isInteger(color) && (color as number) >= 0 && (color as number) < 6
    ? viewerColours[color as number]
    : viewerColours[0];
}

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
