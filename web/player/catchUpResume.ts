// A catch-up programme handed over to mpv starts where the viewer already got, on the minute.
import { appStore } from "../household/state/store";
import { activeXtreamSubscription } from "../catalog/pipeline/subscriptions";
import { XtreamClient } from "../catalog/xtream/client";
import { alignCatchUpStart } from "../catalog/guide/catchUp";
import { currentReplayTime } from "./resume";

const CATCH_UP_ADDRESS = /\/timeshift\/.*\.([A-Za-z0-9]+)$/;

function rebuild(
  address: string,
  client: XtreamClient,
  channelId: number,
  begin: number,
  stop: number,
  zone: string | undefined,
): string | undefined {
  const match = CATCH_UP_ADDRESS.exec(address);
  if (!match) return undefined;
  try {
    return client.timeshiftUrl(channelId, begin, stop, zone, match[1]);
  } catch {
    return undefined;
  }
}

/** The catch-up address moved to the position saved last; none when there is nothing to move. */
export function alignCatchUpResume(): string | undefined {
  const state = appStore.getState();
  const { replay, channelId, url, embeddedUrl } = state.player;
  const position = currentReplayTime(state);
  const subscription = activeXtreamSubscription(state);
  if (!replay || channelId === undefined || !url || position === undefined || !subscription)
    return undefined;
  const { begin, offset } = alignCatchUpStart(replay.start, replay.stop, position);
  if (offset <= (Number.isFinite(replay.offset) ? replay.offset : 0)) return undefined;
  const client = new XtreamClient(
    subscription.baseUrl,
    subscription.username,
    subscription.password,
  );
  const zone = state.accountInfo?.timezone;
  const nextUrl = rebuild(url, client, channelId, begin, replay.stop, zone);
  const nextEmbedded = embeddedUrl
    ? rebuild(embeddedUrl, client, channelId, begin, replay.stop, zone)
    : undefined;
  if (nextUrl === undefined || (embeddedUrl && nextEmbedded === undefined)) return undefined;
  appStore
    .getState()
    .setPlayer({ url: nextUrl, embeddedUrl: nextEmbedded, replay: { ...replay, offset } });
  return nextUrl;
}
