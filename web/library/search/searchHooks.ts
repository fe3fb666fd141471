// The page's hooks: catalogue loads the search needs, lazy index builds, the viewer's filter
// context and the results, refined from the previous ones.
import { useEffect, useMemo, useReducer, useRef } from "react";
import { useShallow } from "zustand/react/shallow";
import { appStore } from "../../household/state/store";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { CATALOG_KINDS, type CatalogKind } from "../../catalog/cache/catalogFiles";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { loadCatalog } from "../../catalog/pipeline/loadCatalog";
import { isKidsViewer } from "../../household/activeViewer";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";
import { contentFilterContext, type ContentFilterContext } from "./filterContext";
import {
  builtLiveSearchIndex,
  builtMovieSearchIndex,
  builtSeriesSearchIndex,
  liveSearchIndexInSlices,
  movieSearchIndexInSlices,
  seriesSearchIndexInSlices,
  type SearchIndexes,
} from "./kindIndexes";
import { runSearch, type SearchResult } from "./runSearch";

const INDEX_BUILD_DELAY_MS = 60;

const LISTS = { live: "liveStreams", movies: "movies", series: "series" } as const;

const hasAddress = () => appStore.getState().player.url != null;

/** Loads the missing catalogues one kind after another while the page is active and nothing plays. */
export function useSearchCatalogues(active: boolean): void {
  const source = appStore((s) => s.source);
  const profileId = appStore((s) => s.activeProfileId);
  const playing = appStore((s) => s.player.url != null);
  useEffect(() => {
    if (!active || playing || source !== "xtream") return;
    let stopped = false;
    void (async () => {
      for (const kind of CATALOG_KINDS) {
        if (stopped || hasAddress()) return;
        const load = catalogLoadStore.getState()[kind];
        const filled = appStore.getState()[LISTS[kind]].length > 0;
        if (filled || load.error || (load.loadedAt !== undefined && !load.loading)) continue;
        await loadCatalog(kind).catch(() => {});
      }
    })();
    return () => {
      stopped = true;
    };
  }, [active, playing, source, profileId]);
}

export function useCataloguesLoading(): Record<CatalogKind, boolean> {
  const xtream = appStore((s) => s.source === "xtream");
  const empty = appStore(
    useShallow((s) => ({
      live: s.liveStreams.length === 0,
      movies: s.movies.length === 0,
      series: s.series.length === 0,
    })),
  );
  const loading = catalogLoadStore(
    useShallow((s) => ({
      live: s.live.loading,
      movies: s.movies.loading,
      series: s.series.loading,
    })),
  );
  return {
    live: xtream && loading.live && empty.live,
    movies: xtream && loading.movies && empty.movies,
    series: xtream && loading.series && empty.series,
  };
}

/** The indexes built for the current lists; one missing index built per delay while active. */
export function useSearchIndexes(active: boolean): {
  indexes: SearchIndexes;
  pending: Record<CatalogKind, boolean>;
} {
  const lists = appStore(
    useShallow((s) => ({
      liveStreams: s.liveStreams,
      movies: s.movies,
      movieCategories: s.movieCategories,
      series: s.series,
      seriesCategories: s.seriesCategories,
    })),
  );
  const playing = appStore((s) => s.player.url != null);
  const [built, rebuilt] = useReducer((n: number) => n + 1, 0);
  const indexes = useMemo<SearchIndexes>(() => {
    const out: SearchIndexes = {};
    const live = builtLiveSearchIndex(lists.liveStreams);
    const movies = builtMovieSearchIndex(lists.movies, lists.movieCategories);
    const series = builtSeriesSearchIndex(lists.series, lists.seriesCategories);
    if (live) out.live = live;
    if (movies) out.movies = movies;
    if (series) out.series = series;
    return out;
  }, [lists, built]);
  const pending = {
    live: lists.liveStreams.length > 0 && !indexes.live,
    movies: lists.movies.length > 0 && !indexes.movies,
    series: lists.series.length > 0 && !indexes.series,
  };
  const next = CATALOG_KINDS.find((kind) => pending[kind]);
  useEffect(() => {
    if (!active || playing || !next) return;
    const controller = new AbortController();
    const options = { signal: controller.signal };
    const timer = setTimeout(() => {
      const build =
        next === "live"
          ? liveSearchIndexInSlices(lists.liveStreams, options)
          : next === "movies"
            ? movieSearchIndexInSlices(lists.movies, lists.movieCategories, options)
            : seriesSearchIndexInSlices(lists.series, lists.seriesCategories, options);
      build.then(rebuilt, () => {});
    }, INDEX_BUILD_DELAY_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [active, playing, next, lists]);
  return { indexes, pending };
}

export function useContentFilter(): ContentFilterContext {
  const inputs = appStore(
    useShallow((s) => ({
      source: s.source,
      profiles: s.profiles,
      activeProfileId: s.activeProfileId,
      categoryPrefs: s.categoryPrefs,
      parentalPin: s.parentalPin,
      audioLanguage: s.audioLanguage,
      locale: s.locale,
      contentLanguages: s.contentLanguages,
      unlabelledCategories: s.unlabelledCategories,
      liveCategories: s.liveCategories,
      movieCategories: s.movieCategories,
      seriesCategories: s.seriesCategories,
      kids: isKidsViewer(s),
    })),
  );
  const unlocked = parentalUnlockStore((s) => s.unlocked);
  const allLanguages = allLanguagesStore((s) => s.all);
  return useMemo(
    () => contentFilterContext(inputs, { unlocked, allLanguages, kids: inputs.kids }),
    [inputs, unlocked, allLanguages],
  );
}

export function useSearchResults(
  indexes: SearchIndexes,
  searched: string,
  context: ContentFilterContext,
): SearchResult | null {
  const previous = useRef<SearchResult | null>(null);
  return useMemo(() => {
    const result = runSearch(indexes, searched, context, previous.current);
    previous.current = result;
    return result;
  }, [indexes, searched, context]);
}
