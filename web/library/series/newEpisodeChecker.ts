// The home screen and the series view of the catalogue page start it.
// The running new-episode checker: it watches the followed series, asks the provider for the
// details of those whose modification time grew, slowly and never during playback, and sets
// `seriesNews`. Opening a series page marks the series seen again.
import { appStore, type AppState } from "../../household/state/store";
import type { SeriesNewsKind } from "../../foundation/state/types";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { catalogClient } from "../../catalog/pipeline/clientOptions";
import { activeXtreamSubscription, sameSubscription } from "../../catalog/pipeline/subscriptions";
import type { Series, SeriesInfo, Subscription } from "../../catalog/types";
import { cachedSeriesInfo, storeSeriesInfo } from "../metadata/providerDetails";
import {
  followedSeries,
  lastModifiedOf,
  newEpisodeKind,
  nextSeenEntry,
  NEW_EPISODE_CHECKS_PER_LOAD,
  NEW_EPISODE_PARALLEL,
  NEW_EPISODE_RETRY_MS,
  NEW_EPISODE_SPACING_MS,
  planNewEpisodeChecks,
  sameNews,
  seriesSeenKey,
  type NewEpisodeCheck,
  type NewEpisodeDecision,
} from "./newEpisodes";

export type SeriesInfoFetcher = (
  subscription: Subscription,
  seriesId: number,
  signal: AbortSignal,
) => Promise<SeriesInfo>;

// Decisions and failures outlive a checker: the home screen and the catalogue page take turns.
const newEpisodeDecisions = new Map<string, NewEpisodeDecision>();
const failedChecks = new Map<string, number>();

/** Forgets every decision and failure, as a new page would. */
export function forgetNewEpisodeChecks(): void {
  newEpisodeDecisions.clear();
  failedChecks.clear();
}

async function fetchSeriesInfoForCheck(
  subscription: Subscription,
  seriesId: number,
  signal: AbortSignal,
): Promise<SeriesInfo> {
  const info = await catalogClient(subscription).getSeriesInfo(seriesId, signal);
  storeSeriesInfo(subscription, seriesId, info);
  return info;
}

const TRIGGERS = [
  "series",
  "seriesSeen",
  "resumePositions",
  "seriesHistory",
  "seriesFavorites",
  "activeProfileId",
  "profiles",
  "source",
] as const satisfies readonly (keyof AppState)[];

/** Starts the checker; the result stops it and abandons its running fetches. */
export function startNewEpisodeChecker(
  fetcher: SeriesInfoFetcher = fetchSeriesInfoForCheck,
): () => void {
  const controller = new AbortController();
  let stopped = false;
  let scheduled = false;
  let lastLoadedAt: number | undefined;
  let startedThisLoad = 0;
  let queue: NewEpisodeCheck[] = [];
  const running = new Set<string>();
  let nextStart = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const schedule = () => {
    if (scheduled || stopped) return;
    scheduled = true;
    queueMicrotask(() => {
      scheduled = false;
      if (!stopped) refresh();
    });
  };

  function refresh() {
    const s = appStore.getState();
    const subscription = activeXtreamSubscription(s);
    if (!subscription) {
      queue = [];
      return;
    }
    const loadedAt = catalogLoadStore.getState().series.loadedAt;
    if (loadedAt !== lastLoadedAt) {
      lastLoadedAt = loadedAt;
      startedThisLoad = 0;
    }
    const now = Date.now();
    const plan = planNewEpisodeChecks({
      series: s.series,
      followed: followedSeries(
        s.resumePositions,
        subscription.id,
        s.seriesHistory,
        s.seriesFavorites,
      ),
      seen: s.seriesSeen,
      subscriptionId: subscription.id,
      decisions: newEpisodeDecisions,
      now,
    });
    if (!sameNews(plan.news, s.seriesNews)) s.setSeriesNews(plan.news);
    if (!loadedAt) {
      queue = [];
      return;
    }
    if (Object.keys(plan.baselines).length > 0) s.noteSeriesSeen(plan.baselines, plan.tracked);
    queue = plan.checks.filter((check) => {
      if (running.has(check.key)) return false;
      const failed = failedChecks.get(check.key);
      return failed === undefined || now - failed >= NEW_EPISODE_RETRY_MS;
    });
    pump();
  }

  function pump() {
    if (stopped || appStore.getState().player.url) return;
    while (
      running.size < NEW_EPISODE_PARALLEL &&
      queue.length > 0 &&
      startedThisLoad < NEW_EPISODE_CHECKS_PER_LOAD
    ) {
      const now = Date.now();
      if (nextStart > now) {
        timer ??= setTimeout(() => {
          timer = undefined;
          pump();
        }, nextStart - now);
        return;
      }
      const check = queue.shift() as NewEpisodeCheck;
      running.add(check.key);
      startedThisLoad++;
      nextStart = now + NEW_EPISODE_SPACING_MS;
      void runCheck(check);
    }
  }

  async function runCheck(check: NewEpisodeCheck) {
    const subscription = activeXtreamSubscription(appStore.getState());
    try {
      if (!subscription) return;
      const info = await fetcher(subscription, check.id, controller.signal);
      if (stopped) return;
      const decision = newEpisodeKind(info, check.stored);
      newEpisodeDecisions.set(check.key, decision);
      const s = appStore.getState();
      // A newer entry (household sync, the series page) must not be overwritten by this answer.
      if (
        decision === null &&
        sameSubscription(activeXtreamSubscription(s), subscription) &&
        s.seriesSeen[check.seenKey] === check.stored
      ) {
        s.noteSeriesSeen({
          [check.seenKey]: nextSeenEntry(check.modified, check.stored, info, Date.now()),
        });
      }
    } catch {
      if (!stopped) failedChecks.set(check.key, Date.now());
    } finally {
      running.delete(check.key);
      schedule();
    }
  }

  const unsubscribeState = appStore.subscribe((s, previous) => {
    if (TRIGGERS.some((field) => s[field] !== previous[field])) schedule();
    else if (previous.player.url && !s.player.url) pump();
  });
  const unsubscribeLoads = catalogLoadStore.subscribe((l, previous) => {
    if (l.series.loadedAt !== previous.series.loadedAt) schedule();
  });
  schedule();

  return () => {
    if (stopped) return;
    stopped = true;
    queue = [];
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    unsubscribeState();
    unsubscribeLoads();
    controller.abort();
  };
}

/** Marks a followed series seen now that its page is open, and drops its news. */
export function noteSeriesOpened(series: Series, info?: SeriesInfo): void {
  const s = appStore.getState();
  const subscription = activeXtreamSubscription(s);
  const modified = lastModifiedOf(series);
  if (subscription && modified > 0) {
    const data = info ?? cachedSeriesInfo(subscription, series.series_id, modified * 1000);
    const key = seriesSeenKey(subscription.id, series.series_id);
    const stored = Object.hasOwn(s.seriesSeen, key) ? s.seriesSeen[key] : undefined;
    const next = nextSeenEntry(modified, stored, data, Date.now());
    if (
      !stored ||
      stored.baseline ||
      stored.modified !== next.modified ||
      stored.seasons !== next.seasons ||
      stored.episodes !== next.episodes
    ) {
      s.noteSeriesSeen({ [key]: next });
    }
  }
  const news = appStore.getState().seriesNews;
  const id = String(series.series_id);
  if (Object.hasOwn(news, id)) {
    const rest: Record<string, SeriesNewsKind> = { ...news };
    delete rest[id];
    appStore.getState().setSeriesNews(rest);
  }
}
