// Catch-up listings of the channels, shared by the screens that ask within 10 minutes.
import { appStore } from "../state/store";
import { catalogClient } from "../pipeline/clientOptions";
import { activeXtreamSubscription } from "../pipeline/subscriptions";
import { abortError } from "../xtream/errors";
import type { Programme } from "../types";

const ARCHIVE_CACHE_TTL_MS = 600_000;
export const ARCHIVE_CACHE_SIZE = 30;
const NO_SUBSCRIPTION = "No subscription.";

interface ArchiveCacheEntry {
  /** Milliseconds when the request was made. */
  at: number;
  events: Promise<Programme[]>;
  /** Set once the request succeeded. */
  list?: Programme[];
}

/** In insertion order: the first entry is the one stored longest ago. */
const archiveCache = new Map<string, ArchiveCacheEntry>();

function archiveCacheKey(subscriptionId: string, channelId: number | string): string {
  return `${subscriptionId}:${channelId}`;
}

/** Follows the promise, but rejects at once with an abort error when the signal aborts. */
export function withAbort<T>(promise: Promise<T>, signal?: AbortSignal): Promise<T> {
  if (!signal) return promise;
  if (signal.aborted) return Promise.reject(abortError());
  return new Promise<T>((resolve, reject) => {
    const onAbort = () => reject(abortError());
    signal.addEventListener("abort", onAbort, { once: true });
    promise.then(
      (value) => {
        signal.removeEventListener("abort", onAbort);
        resolve(value);
      },
      (error: unknown) => {
        signal.removeEventListener("abort", onAbort);
        reject(error);
      },
    );
  });
}

/** The channel's catch-up listing, sorted by start; a fresh cached one when there is. Aborting
 * ends this caller's wait only: the request runs on and fills the cache. */
export function loadArchive(
  channelId: number | string,
  options: { maxAge?: number; signal?: AbortSignal } = {},
): Promise<Programme[]> {
  const subscription = activeXtreamSubscription(appStore.getState());
  if (!subscription) return Promise.reject(new Error(NO_SUBSCRIPTION));
  const key = archiveCacheKey(subscription.id, channelId);
  const now = Date.now();
  const maxAge = Math.min(ARCHIVE_CACHE_TTL_MS, options.maxAge ?? ARCHIVE_CACHE_TTL_MS);
  const cached = archiveCache.get(key);
  if (cached && now - cached.at < maxAge) return withAbort(cached.events, options.signal);

  const entry: ArchiveCacheEntry = {
    at: now,
    events: catalogClient(subscription)
      .getArchive(channelId)
      .then((list) => list.slice().sort((a, b) => a.start_timestamp - b.start_timestamp)),
  };
  archiveCache.delete(key);
  archiveCache.set(key, entry);
  if (archiveCache.size > ARCHIVE_CACHE_SIZE) {
    archiveCache.delete(archiveCache.keys().next().value as string);
  }
  entry.events.then(
    (list) => {
      entry.list = list;
    },
    () => {
      if (archiveCache.get(key) === entry) archiveCache.delete(key);
    },
  );
  return withAbort(entry.events, options.signal);
}

/** The fresh listing of the active subscription, or undefined (also while it is being asked). */
export function cachedArchive(channelId: number | string): Programme[] | undefined {
  const subscriptionId = appStore.getState().activeProfileId;
  if (!subscriptionId) return undefined;
  const entry = archiveCache.get(archiveCacheKey(subscriptionId, channelId));
  if (!entry || Date.now() - entry.at >= ARCHIVE_CACHE_TTL_MS) return undefined;
  return entry.list;
}

/** Empties the cache (tests start from nothing). */
export function clearArchiveCache(): void {
  archiveCache.clear();
}
