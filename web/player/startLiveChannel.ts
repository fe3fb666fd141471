// Starts a live channel: its address, the list channel up and down walk through,
// and a throttle so a held key cannot start a burst of streams.
import { playStream, setPlayer } from "../app/state/actions";
import { appStore } from "../app/state/store";
import type { AccountInfo, LiveStream } from "../catalog/types";
import { activeXtreamSubscription } from "../catalog/pipeline/subscriptions";
import { XtreamClient } from "../catalog/xtream/client";

export const START_THROTTLE_MS = 1000;

export interface StreamFormats {
  integrated: "m3u8" | "ts" | null;
  external: "ts" | "m3u8";
}

export interface LiveStartOptions {
  list?: readonly LiveStream[];
}

let lastStartAt = 0;
let zappingList: readonly LiveStream[] = [];

/** The stream extensions the account allows, for the page's player and for mpv. */
export function streamFormats(
  info: Pick<AccountInfo, "allowed_output_formats"> | null,
): StreamFormats {
  const raw = info?.allowed_output_formats;
  const listed = Array.isArray(raw)
    ? raw.filter((f): f is string => typeof f === "string").map((f) => f.trim().toLowerCase())
    : [];
  if (listed.length === 0) return { integrated: "m3u8", external: "ts" };
  const integrated = listed.includes("m3u8") ? "m3u8" : listed.includes("ts") ? "ts" : null;
  const external = listed.includes("ts") || !listed.includes("m3u8") ? "ts" : "m3u8";
  return { integrated, external };
}

function allowStart(now: number): boolean {
  if (now - lastStartAt < START_THROTTLE_MS) return false;
  lastStartAt = now;
  return true;
}

/** True when started or throttled; false when the channel cannot start. */
export function startLiveChannel(stream: LiveStream, options: LiveStartOptions = {}): boolean {
  if (!allowStart(Date.now())) return true;
  if (options.list) zappingList = options.list;
  if (typeof stream.direct_source === "string" && stream.direct_source !== "") {
    playStream(stream, stream.direct_source);
    return true;
  }
  const state = appStore.getState();
  const subscription = activeXtreamSubscription(state);
  if (!subscription) return false;
  const client = new XtreamClient(
    subscription.baseUrl,
    subscription.username,
    subscription.password,
  );
  const formats = streamFormats(state.accountInfo);
  let external: string;
  let integrated: string | null;
  try {
    external = client.liveStreamUrl(stream.stream_id, formats.external);
    integrated = formats.integrated
      ? client.liveStreamUrl(stream.stream_id, formats.integrated)
      : null;
  } catch {
    return false;
  }
  playStream(stream, external);
  if (integrated !== null && integrated !== external) setPlayer({ embeddedUrl: integrated });
  return true;
}

export function zappingChannels(): readonly LiveStream[] {
  return zappingList;
}

/** Test hook: forget the throttle and the list. */
export function resetLiveStart(): void {
  lastStartAt = 0;
  zappingList = [];
}
