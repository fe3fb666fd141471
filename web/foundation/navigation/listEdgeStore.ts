// The last announcement of a list's edge, shown by the list-edge bubble.
import { create } from "zustand";

interface ListEdgeState {
  edge: "start" | "end" | null;
  /** Incremented on every announcement. */
  count: number;
  /** Horizontal centre of the list, viewport px. */
  x: number;
  /** Its top edge for "start", its bottom edge for "end", viewport px. */
  y: number;
}

export const listEdgeStore = create<ListEdgeState>()(() => ({ edge: null, count: 0, x: 0, y: 0 }));

/** Announces that a list's first ("start") or last ("end") row was reached. */
export function announceListEdge(list: Element, edge: "start" | "end"): void {
  const r = list.getBoundingClientRect();
  listEdgeStore.setState((s) => ({
    edge,
    count: s.count + 1,
    x: r.left + r.width / 2,
    y: edge === "start" ? r.top : r.bottom,
  }));
}
