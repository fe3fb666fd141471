// The provider's details of films and series, cached per subscription object (so an edited
// subscription starts afresh) for 15 minutes, and each film's backdrop asked once.
import { catalogClient } from "../../catalog/pipeline/clientOptions";
import type { SeriesInfo, Subscription, VodInfo } from "../../catalog/types";
import { rememberArt } from "./artMemo";
import { setNewest } from "./orderedCache";

const PROVIDER_INFO_MAX = 40;
export const PROVIDER_INFO_FRESH_MS = 15 * 60_000;

interface Stored<T> {
  at: number;
  data: T;
}

type InfoCache<T> = WeakMap<Subscription, Map<string, Stored<T>>>;

const seriesInfoCache: InfoCache<SeriesInfo> = new WeakMap();
const vodInfoCache: InfoCache<VodInfo> = new WeakMap();

function mapOf<T>(cache: InfoCache<T>, subscription: Subscription): Map<string, Stored<T>> {
  let map = cache.get(subscription);
  if (!map) {
    map = new Map();
    cache.set(subscription, map);
  }
  return map;
}

export function cachedSeriesInfo(
  subscription: Subscription,
  seriesId: number | string,
  oldest = 0,
): SeriesInfo | undefined {
  const entry = seriesInfoCache.get(subscription)?.get(String(seriesId));
  return entry && entry.at >= oldest ? entry.data : undefined;
}

/** Stores the info as the newest entry and remembers its art. */
export function storeSeriesInfo(
  subscription: Subscription,
  seriesId: number | string,
  info: SeriesInfo,
): void {
  const map = mapOf(seriesInfoCache, subscription);
  setNewest(map, PROVIDER_INFO_MAX, String(seriesId), { at: Date.now(), data: info });
  rememberArt(subscription, "series", seriesId, info.metadata);
}

/** The cached info when younger than 15 minutes, else the provider's; failures pass on. */
export async function fetchSeriesInfo(
  subscription: Subscription,
  seriesId: number | string,
): Promise<SeriesInfo> {
  const fresh = cachedSeriesInfo(subscription, seriesId, Date.now() - PROVIDER_INFO_FRESH_MS);
  if (fresh) return fresh;
  const info = await catalogClient(subscription).getSeriesInfo(seriesId);
  storeSeriesInfo(subscription, seriesId, info);
  return info;
}

export function cachedVodInfo(
  subscription: Subscription,
  filmId: number | string,
): VodInfo | undefined {
  return vodInfoCache.get(subscription)?.get(String(filmId))?.data;
}

/** The film info when younger than 15 minutes, for the hook. */
export function freshVodInfo(
  subscription: Subscription,
  filmId: number | string,
): VodInfo | undefined {
  const entry = vodInfoCache.get(subscription)?.get(String(filmId));
  return entry && entry.at >= Date.now() - PROVIDER_INFO_FRESH_MS ? entry.data : undefined;
}

export function storeVodInfo(
  subscription: Subscription,
  filmId: number | string,
  info: VodInfo,
): void {
  setNewest(mapOf(vodInfoCache, subscription), PROVIDER_INFO_MAX, String(filmId), {
    at: Date.now(),
    data: info,
  });
  rememberArt(subscription, "movie", filmId, info);
}

const HTTP = /^https?:\/\//i;

/** "<subscription id>|<film id>" → the one request of that film's backdrop. */
const backdropRequests = new Map<string, Promise<string | undefined>>();

/**
 * The film's backdrop, asked of the provider once per subscription and film. A failed
 * request is forgotten so that a later card asks again; an answer without one is kept.
 */
export function vodBackdrop(
  subscription: Subscription,
  filmId: number | string,
): Promise<string | undefined> {
  const key = `${subscription.id}|${filmId}`;
  const known = backdropRequests.get(key);
  if (known) return known;
  const request: Promise<string | undefined> = catalogClient(subscription)
    .getVodInfo(filmId)
    .then(
      (info) => {
        rememberArt(subscription, "movie", filmId, info);
        return info.backdrop && HTTP.test(info.backdrop) ? info.backdrop : undefined;
      },
      () => {
        if (backdropRequests.get(key) === request) backdropRequests.delete(key);
        return undefined;
      },
    );
  backdropRequests.set(key, request);
  return request;
}
