// The detail pages' hooks of the provider's details. An answer counts only for the id,
// source and subscription it was asked for; each run aborts the one before it.
//
// The series hook has no demo branch: this build's sources are Xtream Codes and M3U lists.
import { useEffect, useState } from "react";
import { appStore } from "../../household/state/store";
import { catalogClient } from "../../catalog/pipeline/clientOptions";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import type { SeriesInfo, Subscription, VodInfo } from "../../catalog/types";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import { rememberArt } from "./artMemo";
import {
  cachedSeriesInfo,
  freshVodInfo,
  PROVIDER_INFO_FRESH_MS,
  storeSeriesInfo,
  storeVodInfo,
} from "./providerDetails";

interface SeriesInfoAnswer {
  data: SeriesInfo | undefined;
  loading: boolean;
  error: string | undefined;
  reload(): void;
}

const NO_SEASONS: SeriesInfo = Object.freeze({ seasons: [], metadata: {} }) as SeriesInfo;

interface Asked {
  id: number | string;
  source: unknown;
  subscription: Subscription | undefined;
  run: number;
}

const sameAsk = (a: Asked | undefined, b: Asked) =>
  !!a &&
  a.id === b.id &&
  a.source === b.source &&
  a.subscription === b.subscription &&
  a.run === b.run;

export function useSeriesInfo(seriesId: number | string): SeriesInfoAnswer {
  const source = appStore((s) => s.source);
  const subscription = appStore(activeXtreamSubscription);
  const locale = appStore((s) => s.locale);
  const [run, setRun] = useState(0);
  const [answer, setAnswer] = useState<{ asked: Asked; data?: SeriesInfo; failed?: true }>();

  useEffect(() => {
    const asked: Asked = { id: seriesId, source, subscription, run };
    const controller = new AbortController();
    setAnswer(undefined);
    if (source === "xtream" && subscription) {
      const cached = cachedSeriesInfo(subscription, seriesId, Date.now() - PROVIDER_INFO_FRESH_MS);
      if (cached) {
        rememberArt(subscription, "series", seriesId, cached.metadata);
        setAnswer({ asked, data: cached });
      } else {
        catalogClient(subscription)
          .getSeriesInfo(seriesId, controller.signal)
          .then(
            (info) => {
              if (controller.signal.aborted) return;
              storeSeriesInfo(subscription, seriesId, info);
              setAnswer({ asked, data: info });
            },
            () => {
              if (!controller.signal.aborted) setAnswer({ asked, failed: true });
            },
          );
      }
    } else {
      setAnswer({ asked, data: NO_SEASONS });
    }
    return () => controller.abort();
  }, [seriesId, source, subscription, run]);

  const reload = () => setRun((n) => n + 1);
  if (!answer || !sameAsk(answer.asked, { id: seriesId, source, subscription, run })) {
    return { data: undefined, loading: true, error: undefined, reload };
  }
  return {
    data: answer.data,
    loading: false,
    error: answer.failed ? seriesControlsTexts(locale).series.error : undefined,
    reload,
  };
}

/** The film's provider details for the active Xtream Codes subscription; failures stay silent. */
export function useVodInfo(filmId: number): VodInfo | undefined {
  const source = appStore((s) => s.source);
  const subscription = appStore(activeXtreamSubscription);
  const [answer, setAnswer] = useState<{ asked: Asked; data: VodInfo }>();

  useEffect(() => {
    if (filmId < 0 || source !== "xtream" || !subscription) return;
    const asked: Asked = { id: filmId, source, subscription, run: 0 };
    const fresh = freshVodInfo(subscription, filmId);
    if (fresh) {
      rememberArt(subscription, "movie", filmId, fresh);
      setAnswer({ asked, data: fresh });
      return;
    }
    const controller = new AbortController();
    catalogClient(subscription)
      .getVodInfo(filmId, controller.signal)
      .then(
        (info) => {
          if (controller.signal.aborted) return;
          storeVodInfo(subscription, filmId, info);
          setAnswer({ asked, data: info });
        },
        () => {},
      );
    return () => controller.abort();
  }, [filmId, source, subscription]);

  if (filmId < 0 || source !== "xtream" || !subscription) return undefined;
  return answer && sameAsk(answer.asked, { id: filmId, source, subscription, run: 0 })
    ? answer.data
    : undefined;
}
