// The requests of one kind, all at once; the first failure fails the whole. In the program
// the list's body is left where it is, for the catalogue job to read from its address: the
// interface thread never holds the hundred megabytes of a large list.
import { bodyAddressOf } from "../../foundation/native/fetchBody";
import type { CatalogKind } from "../cache/catalogFiles";
import type { AccountInfo, Category } from "../types";
import {
  downloadProgress,
  expectedTotal,
  readWithProgress,
  type ProgressCallback,
} from "../xtream/body";
import type { ListAction, XtreamClient } from "../xtream/client";
import type { BodyReader } from "../xtream/request";
import type { DownloadJob } from "../worker/types";

/** A list's body, as the download job takes it: its bytes, or the address the job reads it from. */
type ListBody = Pick<DownloadJob, "chunks" | "bodyUrl" | "total" | "timeoutMs">;

export type DownloadedCatalog = ListBody & {
  categories: Category[];
  /** Live only. */
  accountInfo?: AccountInfo;
};

function listBody(
  client: XtreamClient,
  action: ListAction,
  signal: AbortSignal,
  onProgress: ProgressCallback,
): Promise<ListBody> {
  const reader: BodyReader<ListBody> = async (response, inner) => {
    const address = bodyAddressOf(response);
    if (!address) return { chunks: await readWithProgress(response, onProgress, inner) };
    // Stopping the load stops the program's transfer as well.
    signal.addEventListener("abort", address.cancel, { once: true });
    const total = expectedTotal(response);
    onProgress(downloadProgress(0, total));
    return { chunks: [], bodyUrl: address.url, total, timeoutMs: client.limits.long };
  };
  return client.request(action, undefined, signal, true, reader);
}

export async function downloadCatalog(
  kind: CatalogKind,
  client: XtreamClient,
  signal: AbortSignal,
  onProgress: ProgressCallback,
): Promise<DownloadedCatalog> {
  if (kind === "live") {
    const [accountInfo, categories, body] = await Promise.all([
      client.getAccountInfo(signal),
      client.getLiveCategories(signal),
      listBody(client, "get_live_streams", signal, onProgress),
    ]);
    return { accountInfo, categories, ...body };
  }
  const [categories, body] = await Promise.all([
    kind === "movies" ? client.getMovieCategories(signal) : client.getSeriesCategories(signal),
    listBody(client, kind === "movies" ? "get_vod_streams" : "get_series", signal, onProgress),
  ]);
  return { categories, ...body };
}
