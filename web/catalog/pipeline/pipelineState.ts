// The pipeline's module state, one of each for the page's lifetime, and its reset.
import type { CatalogKind } from "../cache/catalogFiles";
import type { Subscription } from "../types";
import { resetLoadStates } from "./catalogLoadStore";

export interface RunningLoad {
  controller: AbortController;
  promise: Promise<void>;
}

interface KnownHash {
  /** The change hash of the catalogue on screen. */
  hash: string;
  /** When that data was saved or downloaded. */
  savedAt: number;
}

export const pipeline = {
  jobs: new Map<CatalogKind, RunningLoad>(),
  /** "<subscription id>|<kind>" → the catalogue on screen. */
  hashes: new Map<string, KnownHash>(),
  /** "<subscription id>|<kind>" whose saved copy the early preload already tried. */
  preloaded: new Set<string>(),
  /** The subscription the running and finished loads belong to. */
  current: undefined as Subscription | undefined,
};

export const hashKey = (id: string, kind: CatalogKind) => `${id}|${kind}`;

/** Aborts every job and forgets everything; all kinds go back to idle. */
export function resetCatalogLoads(): void {
  for (const job of pipeline.jobs.values()) job.controller.abort();
  pipeline.jobs.clear();
  pipeline.preloaded.clear();
  pipeline.hashes.clear();
  pipeline.current = undefined;
  resetLoadStates();
}
