// The requests of one kind, all at once; the first failure fails the whole.
import type { CatalogKind } from "../cache/catalogFiles";
import type { AccountInfo, Category } from "../types";
import type { ProgressCallback } from "../xtream/body";
import type { XtreamClient } from "../xtream/client";

export interface DownloadedCatalog {
  categories: Category[];
  chunks: Uint8Array[];
  /** Live only. */
  accountInfo?: AccountInfo;
}

export async function downloadCatalog(
  kind: CatalogKind,
  client: XtreamClient,
  signal: AbortSignal,
  onProgress: ProgressCallback,
): Promise<DownloadedCatalog> {
  if (kind === "live") {
    const [accountInfo, categories, chunks] = await Promise.all([
      client.getAccountInfo(signal),
      client.getLiveCategories(signal),
      client.fetchBytes("get_live_streams", signal, onProgress),
    ]);
    return { accountInfo, categories, chunks };
  }
  const [categories, chunks] = await Promise.all([
    kind === "movies" ? client.getMovieCategories(signal) : client.getSeriesCategories(signal),
    client.fetchBytes(kind === "movies" ? "get_vod_streams" : "get_series", signal, onProgress),
  ]);
  return { categories, chunks };
}
