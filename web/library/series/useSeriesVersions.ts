// The versions a series page offers, the one it shows (fixed once chosen, until a chip is
// picked), their labels and tags, and the favourite mark over all of them.
import { useCallback, useEffect, useMemo, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { appStore } from "../../household/state/store";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import { lastEpisodePerSeries } from "../../catalog/historySeries";
import type { Series } from "../../catalog/types";
import { seriesEntryKey } from "../../catalog/versionChoice";
import type { SeriesVersion } from "../../catalog/versionGroups";
import { versionLabels, versionTextsFor } from "../../catalog/versionLabels";
import { versionTagsKey } from "../../catalog/versionScore";
import { useBlockedSeriesCategories, useSeriesGroups } from "./seriesGroups";
import {
  canRemember,
  chosenVersion,
  favoriteIdsOf,
  groupedVersionOf,
  shownVersions,
  versionTagTexts,
} from "./seriesRules";

export interface SeriesVersions {
  series: Series;
  shown: SeriesVersion<Series>[];
  chosen: SeriesVersion<Series> | undefined;
  labels: string[];
  tags: string[];
  favorite: boolean;
  toggleFavorite(): void;
  remember(): void;
  pick(version: SeriesVersion<Series>): void;
}

interface Pick {
  card: number;
  id: string;
}

export function useSeriesVersions(
  series: Series,
  entry: readonly Series[] | undefined,
  out: ReadonlySet<string> | undefined,
): SeriesVersions {
  const groups = useSeriesGroups();
  const version = groupedVersionOf(groups, series);
  const computedOut = useBlockedSeriesCategories(out === undefined && version !== undefined);
  const blocked = out ?? computedOut;
  const own = useMemo(() => [series, ...(entry ?? [])], [series, entry]);
  const shown = useMemo(() => shownVersions(version, own, blocked), [version, own, blocked]);

  const s = appStore(
    useShallow((st) => ({
      resumePositions: st.resumePositions,
      activeProfileId: st.activeProfileId,
      seriesVersions: st.seriesVersions,
      seriesNews: st.seriesNews,
      seriesHistory: st.seriesHistory,
      seriesFavorites: st.seriesFavorites,
      audioLanguage: st.audioLanguage,
      locale: st.locale,
      seriesCategories: st.seriesCategories,
    })),
  );
  const [picked, setPicked] = useState<Pick>();
  const pickedKey = picked?.card === series.series_id ? picked.id : undefined;

  const chosen = useMemo(() => {
    if (shown.length === 0) return undefined;
    const last =
      shown.length >= 2 ? lastEpisodePerSeries(s.resumePositions, s.activeProfileId) : undefined;
    const key = version?.group.key;
    return chosenVersion(shown, pickedKey, {
      entry,
      series,
      startedAt: (item) => last?.get(item.series_id)?.entry.at,
      remembered: key && Object.hasOwn(s.seriesVersions, key) ? s.seriesVersions[key] : undefined,
      news: new Set(Object.keys(s.seriesNews).map(Number)),
      history: s.seriesHistory,
      audio: s.audioLanguage ?? s.locale,
    });
  }, [shown, pickedKey, version, entry, series, s]);

  // The first choice is kept: positions, news or history changing later do not move the page.
  const chosenKey = chosen ? seriesEntryKey(chosen.series) : undefined;
  useEffect(() => {
    if (pickedKey === undefined && chosenKey !== undefined)
      setPicked({ card: series.series_id, id: chosenKey });
  }, [pickedKey, chosenKey, series.series_id]);

  const texts = versionTextsFor(s.locale);
  const labels = useMemo(() => {
    if (shown.length < 2) return [];
    const names = categoryDisplayNames(s.seriesCategories);
    return versionLabels(shown, texts, (id) => names.get(id));
  }, [shown, texts, s.seriesCategories]);
  const tagged = chosen ?? groups?.byId.get(series.series_id);
  const tags = versionTagTexts(tagged, texts.languages);

  const favoriteIds = favoriteIdsOf(groups, series, s.seriesFavorites);
  const current = chosen?.series ?? series;
  const toggleFavorite = useCallback(() => {
    const { toggleSeriesFavorite } = appStore.getState();
    if (favoriteIds.length === 0) toggleSeriesFavorite(current.series_id);
    else for (const id of favoriteIds) toggleSeriesFavorite(id);
  }, [favoriteIds, current.series_id]);

  const remember = useCallback(() => {
    if (!canRemember(version, chosen, shown) || !version?.group.key || !chosen) return;
    appStore
      .getState()
      .rememberSeriesVersion(
        version.group.key,
        chosen.series.series_id,
        versionTagsKey(chosen.tags),
      );
  }, [version, chosen, shown]);

  const pick = useCallback(
    (v: SeriesVersion<Series>) =>
      setPicked({ card: series.series_id, id: seriesEntryKey(v.series) }),
    [series.series_id],
  );

  return {
    series: current,
    shown,
    chosen,
    labels,
    tags,
    favorite: favoriteIds.length > 0,
    toggleFavorite,
    remember,
    pick,
  };
}
