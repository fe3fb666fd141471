// The series' version groups and the categories a series page must not offer, as page hooks.
import { useMemo } from "react";
import { appStore } from "../../app/state/store";
import { groupSeriesVersions, type SeriesVersionGroups } from "../../catalog/versionGroups";
import type { Series } from "../../catalog/types";
import { useContentFilter } from "../search/searchHooks";

/** The catalogue's series groups; null when disabled or while the list is empty. */
export function useSeriesGroups(enabled = true): SeriesVersionGroups<Series> | null {
  const series = appStore((s) => s.series);
  const categories = appStore((s) => s.seriesCategories);
  return useMemo(
    () => (enabled && series.length > 0 ? groupSeriesVersions(series, categories) : null),
    [enabled, series, categories],
  );
}

/** Hidden, locked (while closed) and other-language series categories; undefined when disabled. */
export function useBlockedSeriesCategories(enabled: boolean): ReadonlySet<string> | undefined {
  const context = useContentFilter();
  return enabled ? context.out.series : undefined;
}
