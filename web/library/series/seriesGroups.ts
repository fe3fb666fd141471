// The series' version groups and the categories a series page must not offer, as page hooks.
import { useMemo } from "react";
import { appStore } from "../../household/state/store";
import {
  cachedSeriesVersionGroups,
  groupSeriesVersions,
  groupSeriesVersionsInSlices,
  type SeriesVersionGroups,
} from "../../catalog/versionGroups";
import type { Category, Series } from "../../catalog/types";
import { useVersionGroups, type GroupsSource } from "../metadata/useVersionGroups";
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

const SERIES_GROUPS: GroupsSource<Series, Category, SeriesVersionGroups<Series>> = {
  cached: cachedSeriesVersionGroups,
  now: groupSeriesVersions,
  inSlices: groupSeriesVersionsInSlices,
};

/** The same groups for a page that must show at once: null while a long list is grouped. */
export function useSeriesGroupsSoon(): SeriesVersionGroups<Series> | null {
  const series = appStore((s) => s.series);
  const categories = appStore((s) => s.seriesCategories);
  return useVersionGroups(SERIES_GROUPS, series.length > 0 ? series : null, categories);
}

/** Hidden, locked (while closed) and other-language series categories; undefined when disabled. */
export function useBlockedSeriesCategories(enabled: boolean): ReadonlySet<string> | undefined {
  const context = useContentFilter();
  return enabled ? context.out.series : undefined;
}
