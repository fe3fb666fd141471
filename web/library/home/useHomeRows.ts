// The home model wired to the central state: shelves and hero, the snapshot written after
// changes, and the background work the home screen keeps going.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { useShallow } from "zustand/react/shallow";
import { appStore, type AppData } from "../../household/state/store";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { loadCatalog } from "../../catalog/pipeline/loadCatalog";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import type { CatalogKind } from "../../catalog/cache/catalogFiles";
import { releaseYearsInSlices, releaseYearsKnown } from "../../catalog/releaseYear";
import type { Movie, Series } from "../../catalog/types";
import { cachedSeriesInfo } from "../metadata/providerDetails";
import { runSeasonDatePass, seasonDatesStore } from "../metadata/seasonDates";
import { startNewEpisodeChecker } from "../series/newEpisodeChecker";
import { buildHomeFilter, homeAllows } from "./homeFilter";
import {
  computeHome,
  homeLookup,
  homeLookupInSlices,
  homeLookupKnown,
  channelId,
  movieId,
  seriesId,
  type HomeMemo,
} from "./homeModel";
import type { HomeCard, HomeFilter, HomeRow } from "./homeTypes";
import type { HomeSnapshot } from "./snapshot";
import { serialiseSnapshot, withoutTimes } from "./snapshot";
import { useHomeSnapshot, writeHomeSnapshot } from "./snapshotFiles";
import { HOME_WRITE_DELAY_MS, snapshotCandidate } from "./snapshotWriter";

const ACTIVITY = [
  "resumePositions",
  "watched",
  "movieHistory",
  "seriesHistory",
  "history",
  "favorites",
] as const;

type Activity = Pick<AppData, (typeof ACTIVITY)[number]>;

/** A playback with an address that plays or loads. */
export function playbackActive(state: Pick<AppData, "player">): boolean {
  const p = state.player;
  return p.url != null && (p.isPlaying || p.isLoading);
}

export function usePlaybackActive(): boolean {
  return appStore(playbackActive);
}

/**
 * The viewer's activity, frozen while a playback is active: a stream that saves its position
 * every few seconds does not recompute the shelves. The first change after it ends catches up.
 */
export function useIdleActivity(): Activity {
  const kept = useRef<Activity | null>(null);
  const read = () => {
    const s = appStore.getState();
    const previous = kept.current;
    if (previous && playbackActive(s)) return previous;
    if (previous && ACTIVITY.every((k) => previous[k] === s[k])) return previous;
    const next = {} as Record<string, unknown>;
    for (const k of ACTIVITY) next[k] = s[k];
    kept.current = next as unknown as Activity;
    return kept.current;
  };
  return useSyncExternalStore(appStore.subscribe, read, read);
}

const MINUTE_MS = 60_000;

function useMinuteClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), MINUTE_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}

// The shelves look items up by id and rank lists by release year: over a long list too slow
// for a render.
const LONG_LIST = 5_000;
const NO_ITEMS: readonly never[] = [];

/** The list once `known`; else `prepare` runs (in slices) and the list before it stands meanwhile. */
function useListSoon<T>(
  list: readonly T[],
  known: boolean,
  prepare: (stopped: () => boolean) => Promise<void>,
): readonly T[] {
  const ready = known || list.length < LONG_LIST;
  const shown = useRef<readonly T[]>(ready ? list : NO_ITEMS);
  const [, setRead] = useState<readonly T[]>();
  const latest = useRef(prepare);
  latest.current = prepare;
  useEffect(() => {
    if (ready) return;
    let stop = false;
    void latest
      .current(() => stop)
      .then(() => {
        if (!stop) setRead(list);
      });
    return () => void (stop = true);
  }, [list, ready]);
  if (ready) shown.current = list;
  return shown.current;
}

/** The list once its release years are known and it is indexed by id. */
function useYearsSoon<T extends Movie | Series>(
  list: readonly T[],
  idOf: (item: T) => number,
  now: number,
): readonly T[] {
  return useListSoon(
    list,
    releaseYearsKnown(list, now) && homeLookupKnown(list),
    async (stopped) => {
      await releaseYearsInSlices(list, now, stopped);
      if (!stopped()) await homeLookupInSlices(list, idOf, stopped);
    },
  );
}

export interface HomeRows {
  rows: HomeRow[];
  hero: HomeCard | undefined;
  filter: HomeFilter;
  source: AppData["source"];
  snapshot: HomeSnapshot;
}

export function useHomeRows(): HomeRows {
  const subscription = appStore(activeXtreamSubscription);
  const { snapshot, ready } = useHomeSnapshot(subscription);
  const lists = appStore(
    useShallow((s) => ({
      source: s.source,
      movies: s.movies,
      series: s.series,
      liveStreams: s.liveStreams,
      liveCategories: s.liveCategories,
      movieCategories: s.movieCategories,
      seriesCategories: s.seriesCategories,
      seriesNews: s.seriesNews,
      movieFavorites: s.movieFavorites,
      seriesFavorites: s.seriesFavorites,
    })),
  );
  const filterState = appStore(
    useShallow((s) => ({
      source: s.source,
      profiles: s.profiles,
      activeProfileId: s.activeProfileId,
      liveCategories: s.liveCategories,
      movieCategories: s.movieCategories,
      seriesCategories: s.seriesCategories,
      categoryPrefs: s.categoryPrefs,
      parentalPin: s.parentalPin,
      contentLanguages: s.contentLanguages,
      unlabelledCategories: s.unlabelledCategories,
      viewers: s.viewers,
      activeViewerId: s.activeViewerId,
    })),
  );
  const allLanguages = allLanguagesStore((s) => s.all);
  const filter = useMemo(
    () => buildHomeFilter(filterState, snapshot, allLanguages),
    [filterState, snapshot, allLanguages],
  );
  const activity = useIdleActivity();
  const seasonDates = seasonDatesStore((s) => s.dates);
  const now = useMinuteClock();
  const memo = useRef<HomeMemo>(new Map());
  const movies = useYearsSoon(lists.movies, movieId, now);
  const series = useYearsSoon(lists.series, seriesId, now);
  const liveStreams = useListSoon(
    lists.liveStreams,
    homeLookupKnown(lists.liveStreams),
    (stopped) => homeLookupInSlices(lists.liveStreams, channelId, stopped),
  );

  const model = useMemo(
    () =>
      computeHome(
        {
          ...lists,
          movies,
          series,
          liveStreams,
          ...activity,
          subscriptionId: subscription?.id ?? null,
          snapshot,
          filter,
          seasonDates,
          now,
          seriesInfo: subscription ? (id) => cachedSeriesInfo(subscription, id) : undefined,
        },
        memo.current,
      ),
    [
      lists,
      movies,
      series,
      liveStreams,
      activity,
      subscription,
      snapshot,
      filter,
      seasonDates,
      now,
    ],
  );

  useHomeBackground(filter);
  usePreloadCatalogues(snapshot, ready);
  // Shelves still without a list that is loaded are not written.
  const settled =
    movies === lists.movies && series === lists.series && liveStreams === lists.liveStreams;
  useSnapshotWriting({
    rows: model.rows,
    hero: model.hero,
    snapshot,
    ready: ready && settled,
    lists,
    activity,
    now,
  });

  return { ...model, filter, source: lists.source, snapshot };
}

/** The new-episode checker while series are loaded; one season-date pass while nothing plays. */
function useHomeBackground(filter: HomeFilter): void {
  const subscription = appStore(activeXtreamSubscription);
  const series = appStore((s) => s.series);
  const playing = usePlaybackActive();
  const loaded = !!subscription && series.length > 0;
  useEffect(() => (loaded ? startNewEpisodeChecker() : undefined), [loaded, subscription]);
  useEffect(() => {
    if (!loaded || playing) return;
    return runSeasonDatePass(series, (show) => homeAllows(filter, "series", show, false));
  }, [loaded, playing, series, filter]);
}

function waitForNoPlayback(stopped: () => boolean): Promise<void> {
  return new Promise((resolve) => {
    if (stopped() || !playbackActive(appStore.getState())) return resolve();
    const stop = appStore.subscribe((s) => {
      if (!stopped() && playbackActive(s)) return;
      stop();
      resolve();
    });
  });
}

/** Live channels first; films and series only when the snapshot has no recent ones of them. */
export function usePreloadCatalogues(snapshot: HomeSnapshot, ready: boolean): void {
  const subscription = appStore(activeXtreamSubscription);
  useEffect(() => {
    if (!subscription) return;
    let stopped = false;
    const isStopped = () => stopped;
    void (async () => {
      const steps: CatalogKind[] = ["live"];
      // Before the snapshot is read only the channels load.
      if (ready) {
        if (!snapshot.recent?.movies.length) steps.push("movies");
        if (!snapshot.recent?.series.length) steps.push("series");
      }
      for (const kind of steps) {
        await waitForNoPlayback(isStopped);
        if (stopped) return;
        await loadCatalog(kind);
        if (stopped) return;
        // A failed load ends the sequence; it reports its own error.
        if (catalogLoadStore.getState()[kind].error) return;
      }
    })();
    return () => {
      stopped = true;
    };
  }, [subscription, ready, snapshot]);
}

interface WritingInputs {
  rows: HomeRow[];
  hero: HomeCard | undefined;
  snapshot: HomeSnapshot;
  ready: boolean;
  lists: {
    movies: readonly unknown[];
    series: readonly unknown[];
    liveStreams: readonly unknown[];
    movieFavorites: readonly number[];
    seriesFavorites: readonly number[];
    liveCategories: readonly { category_id: string; category_name: string }[];
    movieCategories: readonly { category_id: string; category_name: string }[];
    seriesCategories: readonly { category_id: string; category_name: string }[];
  };
  activity: Activity;
  now: number;
}

/** Two seconds after the last change, writes the snapshot when more than its times changed. */
function useSnapshotWriting({ rows, hero, snapshot, ready, lists, activity }: WritingInputs) {
  const subscription = appStore(activeXtreamSubscription);
  const lastWritten = useRef<string | null>(null);
  const anyLoaded =
    lists.movies.length > 0 || lists.series.length > 0 || lists.liveStreams.length > 0;
  useEffect(() => {
    if (!subscription || !ready || !anyLoaded) return;
    const timer = setTimeout(() => {
      const s = appStore.getState();
      const candidate = snapshotCandidate({
        subscription,
        base: snapshot,
        rows,
        hero,
        lookup: homeLookup(s, snapshot),
        loaded: {
          movies: s.movies.length > 0,
          series: s.series.length > 0,
          live: s.liveStreams.length > 0,
        },
        movieFavorites: s.movieFavorites,
        seriesFavorites: s.seriesFavorites,
        favorites: activity.favorites,
        history: activity.history,
        categories: {
          live: s.liveCategories,
          movies: s.movieCategories,
          series: s.seriesCategories,
        },
        now: Date.now(),
      });
      const form = serialiseSnapshot(withoutTimes(candidate), subscription);
      if (form === lastWritten.current) return;
      lastWritten.current = form;
      void writeHomeSnapshot(subscription, candidate);
    }, HOME_WRITE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [subscription, ready, anyLoaded, rows, hero, snapshot, lists, activity]);
}
