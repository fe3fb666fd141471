// How a catalogue job runs, and the version groups it computes, for both kinds of job.
import {
  groupMovieVersions,
  groupMovieVersionsInSlices,
  groupSeriesVersions,
  groupSeriesVersionsInSlices,
} from "../versionGroups";
import type { ListOrders } from "../sorting";
import type { CatalogVersionGroups } from "./packParcel";
import type { CatalogData } from "./types";

/** How much of a body read from its address has come; `done` once all of it. */
export type ReceivedCallback = (bytes: number, done: boolean) => void;

/** On the interface thread: the grouping runs in slices with pauses between. */
interface InlineJobOptions {
  mode: "inline";
  /** Stops the job at its next pause. */
  signal?: AbortSignal;
  received?: ReceivedCallback;
  // Delivered parts and a consumed job are a worker's.
  deliver?: never;
  deliverGroups?: never;
  consume?: never;
}

/** In one go, as in a worker (the default). */
interface WorkerJobOptions {
  mode?: "worker";
  /**
   * Takes the slices and the text to save, in wire form (see wireText), as soon as they are
   * final, before the grouping; the result then carries neither. It may be called once a slice,
   * the text to save coming last.
   */
  deliver?: (slices: Uint8Array<ArrayBuffer>[], raw: Uint8Array<ArrayBuffer>[] | undefined) => void;
  /** Takes the text of the version groups to save (see savedGroups); the result then has none. */
  deliverGroups?: (text: Uint8Array<ArrayBuffer>) => void;
  /**
   * Takes the job's last step, the items' orders and the version groups to save made with
   * them, to run once the result is out: the result then has neither. The step gives the
   * orders.
   */
  later?: (step: () => ListOrders) => void;
  /** The job is the caller's own copy: its body and text may be let go once read. */
  consume?: boolean;
  received?: ReceivedCallback;
  // A worker's job is stopped with its worker.
  signal?: never;
}

export type JobOptions = InlineJobOptions | WorkerJobOptions;

/** Films, and series with at least one item, have version groups. */
export async function versionGroupsOf(
  data: CatalogData,
  options: JobOptions = {},
): Promise<CatalogVersionGroups | undefined> {
  const sliced = options.mode === "inline";
  if (data.kind === "movies")
    return sliced
      ? groupMovieVersionsInSlices(data.items, data.categories, { signal: options.signal })
      : groupMovieVersions(data.items, data.categories);
  if (data.kind === "series" && data.items.length > 0)
    return sliced
      ? groupSeriesVersionsInSlices(data.items, data.categories, { signal: options.signal })
      : groupSeriesVersions(data.items, data.categories);
  return undefined;
}
