// The loading state of each kind of catalogue, in a small store of its own that the
// catalogue page, home, the category panel and the player read.
import { create } from "zustand";
import type { CatalogKind } from "../cache/catalogFiles";
import type { TransferProgress } from "../types";

export interface CatalogLoadState {
  /** A job of this kind is running. */
  loading: boolean;
  /** When the kind was last known complete, in ms since the epoch. */
  loadedAt?: number;
  /** The message of the last failed job. */
  error?: string;
  transfer: TransferProgress;
}

export type CatalogLoads = Readonly<Record<CatalogKind, CatalogLoadState>>;

export const idleLoadState: CatalogLoadState = Object.freeze({
  loading: false,
  transfer: Object.freeze({ phase: "connecting", received: 0 }) as TransferProgress,
});

const idleLoads = (): CatalogLoads => ({
  live: idleLoadState,
  movies: idleLoadState,
  series: idleLoadState,
});

export const catalogLoadStore = create<CatalogLoads>()(idleLoads);

export function loadStateOf(kind: CatalogKind): CatalogLoadState {
  return catalogLoadStore.getState()[kind];
}

export function patchLoadState(kind: CatalogKind, patch: Partial<CatalogLoadState>): void {
  catalogLoadStore.setState((s) => ({ [kind]: { ...s[kind], ...patch } }));
}

export function resetLoadStates(): void {
  const s = catalogLoadStore.getState();
  if (s.live === idleLoadState && s.movies === idleLoadState && s.series === idleLoadState) return;
  catalogLoadStore.setState(idleLoads(), true);
}
