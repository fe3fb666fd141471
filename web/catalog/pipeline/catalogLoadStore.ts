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

/** How long work that waits for the loads waits at most: a slow download holds back nothing. */
const LOADS_WAIT_MS = 10_000;
/** How long it waits for a frame: a page that is not shown draws none. */
const FRAME_WAIT_MS = 500;

/**
 * Resolves once no kind is loading and a frame has been drawn since: for work that would slow
 * the start's own, even off the page's thread, as the cores are shared.
 */
export function afterLoads(): Promise<void> {
  return new Promise((resolve) => {
    let settled = false;
    const frame = () => {
      if (settled) return;
      settled = true;
      stop();
      clearTimeout(cap);
      const go = () => setTimeout(resolve, 0);
      if (typeof requestAnimationFrame === "function") requestAnimationFrame(go);
      setTimeout(go, FRAME_WAIT_MS);
    };
    const check = () => {
      const s = catalogLoadStore.getState();
      if (!s.live.loading && !s.movies.loading && !s.series.loading) frame();
    };
    const stop = catalogLoadStore.subscribe(check);
    const cap = setTimeout(frame, LOADS_WAIT_MS);
    // After the current task: the load that asks is still loading in it.
    setTimeout(check, 0);
  });
}
