// Background prefetch of the short guides of the channels on screen into `epgData`.
import { useEffect } from "react";
import { appStore } from "../state/store";
import { catalogClient } from "../pipeline/clientOptions";
import { activeXtreamSubscription } from "../pipeline/subscriptions";
import type { Subscription } from "../types";

const GUIDE_REFRESH_MS = 600_000;
const GUIDE_WORKERS = 3;
export const PREFETCH_DELAY_MS = 500;
const GUIDE_LIMIT = 10;

/**
 * When each channel's short guide was last asked, under "<subscription id>:<channel id>": shared
 * by every hook, so a channel is asked once per 10 minutes however many screens show it, and
 * another account's guides are not held back by this one's.
 */
export const guideFetchedAt = new Map<string, number>();

const fetchKey = (subscriptionId: string, channelId: string) => `${subscriptionId}:${channelId}`;

function isEmpty(map: object): boolean {
  for (const _ in map) return false;
  return true;
}

let watchingResets = false;

/** Forgets the fetch times whenever the guides are emptied (a new source, subscription or
 * changed credentials): what was asked before is not on screen any more. */
function watchResets(): void {
  if (watchingResets) return;
  watchingResets = true;
  appStore.subscribe((s, previous) => {
    if (s.epgData !== previous.epgData && isEmpty(s.epgData)) guideFetchedAt.clear();
  });
}

/** One pass over the channels not asked within 10 minutes, three requests at a time. */
export async function prefetchGuides(
  subscription: Subscription,
  channelIds: readonly string[],
  signal: AbortSignal,
): Promise<void> {
  const isDue = (id: string) => {
    const at = guideFetchedAt.get(fetchKey(subscription.id, id));
    return at === undefined || Date.now() - at > GUIDE_REFRESH_MS;
  };
  const due = channelIds.filter(isDue);
  const client = catalogClient(subscription);
  let next = 0;
  const worker = async () => {
    while (!signal.aborted && next < due.length) {
      const id = due[next++];
      // Another screen's pass may have taken it since this pass began.
      if (!isDue(id)) continue;
      const key = fetchKey(subscription.id, id);
      guideFetchedAt.set(key, Date.now());
      try {
        const data = await client.getEpg(id, GUIDE_LIMIT, signal);
        if (signal.aborted) throw new Error("cancelled");
        appStore.getState().setEpgData(id, data);
      } catch {
        // Failed or cancelled: the next pass asks again.
        guideFetchedAt.delete(key);
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(GUIDE_WORKERS, due.length) }, worker));
}

/** Keeps the short guides of these channels in `epgData` while the Xtream source is in use. */
export function useEpgForChannels(channelIds: readonly (string | number)[]): void {
  const key = channelIds.join(",");
  const source = appStore((s) => s.source);
  const subscription = appStore(activeXtreamSubscription);
  const subscriptionId = subscription?.id;
  // A change of address or credentials starts again, as a change of subscription does.
  const account = subscription
    ? `${subscription.baseUrl}\n${subscription.username}\n${subscription.password}`
    : "";
  useEffect(() => {
    watchResets();
    if (source !== "xtream" || !subscriptionId || key === "") return;
    const controller = new AbortController();
    const timer = setTimeout(() => {
      const subscription = activeXtreamSubscription(appStore.getState());
      if (!subscription || subscription.id !== subscriptionId) return;
      void prefetchGuides(subscription, key.split(","), controller.signal);
    }, PREFETCH_DELAY_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [key, source, subscriptionId, account]);
}
