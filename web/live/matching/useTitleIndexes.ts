// The film and series title indexes for the live screens: the saved catalogues are applied a
// while after a channel is shown, and each missing index is built in its own later step, so
// that zapping never waits for them.
import { useEffect, useMemo, useState } from "react";
import { appStore } from "../../household/state/store";
import { preloadSavedCatalog } from "../../catalog/pipeline/preloadSavedCatalog";
import {
  cachedFilmTitleIndex,
  cachedSeriesTitleIndex,
  filmTitleIndex,
  seriesTitleIndex,
} from "./titleIndex";
import type { MatchIndexes } from "./matchProgramme";

const MATCH_INDEX_PRELOAD_DELAY_MS = 4000;
const MATCH_INDEX_BUILD_DELAY_MS = 1500;

export function useTitleIndexes(enabled: boolean, key: unknown): MatchIndexes | undefined {
  const xtream = appStore((s) => s.source === "xtream");
  const subscriptionId = appStore((s) => s.activeProfileId);
  const films = appStore((s) => s.movies);
  const filmCategories = appStore((s) => s.movieCategories);
  const series = appStore((s) => s.series);
  const [built, setBuilt] = useState(0);
  const on = enabled && xtream;

  useEffect(() => {
    if (!on) return;
    const timer = setTimeout(() => {
      void (async () => {
        await preloadSavedCatalog("movies").catch(() => {});
        await preloadSavedCatalog("series").catch(() => {});
      })();
    }, MATCH_INDEX_PRELOAD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [on, subscriptionId, key]);

  const filmIndex =
    on && films.length > 0 ? cachedFilmTitleIndex(films, filmCategories) : undefined;
  const seriesIndex = on && series.length > 0 ? cachedSeriesTitleIndex(series) : undefined;
  const missing =
    films.length > 0 && !filmIndex ? "films" : series.length > 0 && !seriesIndex ? "series" : "";

  useEffect(() => {
    if (!on || !missing) return;
    const controller = new AbortController();
    const options = { signal: controller.signal };
    const timer = setTimeout(() => {
      const build =
        missing === "films"
          ? filmTitleIndex(films, filmCategories, options)
          : seriesTitleIndex(series, options);
      build.then(
        () => setBuilt((n) => n + 1),
        () => {},
      );
    }, MATCH_INDEX_BUILD_DELAY_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [on, missing, films, filmCategories, series]);

  return useMemo(
    () => (filmIndex || seriesIndex ? { films: filmIndex, series: seriesIndex } : undefined),
    // `built` makes a finished build show even when the lists stayed the same objects.
    [filmIndex, seriesIndex, built],
  );
}
