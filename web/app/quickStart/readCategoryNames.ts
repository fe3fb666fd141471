// The provider's category names, read to offer the languages they are in.
import type { Subscription } from "../../catalog/types";
import { XtreamClient } from "../../catalog/xtream/client";

export interface CategoryNamesResult {
  names: string[];
  /** All three requests failed. */
  failed: boolean;
}

type CategoryClient = Pick<
  XtreamClient,
  "getLiveCategories" | "getMovieCategories" | "getSeriesCategories"
>;

export async function readCategoryNames(
  subscription: Pick<Subscription, "baseUrl" | "username" | "password">,
  signal?: AbortSignal,
  makeClient: (s: Pick<Subscription, "baseUrl" | "username" | "password">) => CategoryClient = (
    s,
  ) => new XtreamClient(s.baseUrl, s.username, s.password),
): Promise<CategoryNamesResult> {
  const client = makeClient(subscription);
  const results = await Promise.allSettled([
    client.getLiveCategories(signal),
    client.getMovieCategories(signal),
    client.getSeriesCategories(signal),
  ]);
  const names: string[] = [];
  for (const result of results) {
    if (result.status !== "fulfilled") continue;
    for (const category of result.value) names.push(category.category_name);
  }
  return { names, failed: results.every((r) => r.status === "rejected") };
}
