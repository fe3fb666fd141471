// Starts a live channel: the formats the account allows, its addresses, the list channel up
// and down walk through, the channel before it, and a throttle so a held key cannot start a
// burst of streams.
import { isAndroidShell } from "../foundation/native/environment";
import { appStore } from "../household/state/store";
import type { AccountInfo, LiveStream } from "../catalog/types";
import { activeXtreamSubscription } from "../catalog/pipeline/subscriptions";
import { XtreamClient } from "../catalog/xtream/client";
import { mainTexts } from "../i18n/main";
import { playExternally, startPlayback } from "./controller";
import { afterPaint } from "../foundation/display/afterPaint";
import { announceChannel, zapTargetStore } from "./zapAnnounce";

const START_THROTTLE_MS = 1000;
/** The page element that hosts the minimised live preview. */
export const LIVE_PREVIEW_SLOT = "live-preview-slot";

interface StreamFormats {
  integrated: "m3u8" | "ts" | null;
  external: "ts" | "m3u8";
}

interface LiveStartOptions {
  /** The list the channel was started from: channel up and down walk it. */
  list?: readonly LiveStream[];
  /** Another variant of the channel that plays (the channel before stays as it was). */
  quality?: boolean;
  /** Plays in the small live preview. */
  preview?: boolean;
  /** Keeps the player screen open (channel up and down, last channel). */
  zapping?: boolean;
}

interface LiveStart {
  /** The active subscription when it started; null for an imported list. */
  profileId: string | null;
  stream: LiveStream;
}

let lastStartAt = 0;
let zappingList: readonly LiveStream[] = [];
let currentLiveStart: LiveStart | null = null;
let previousLiveStart: LiveStart | null = null;

/** The stream extensions the account allows, for the page's player and for mpv. */
export function streamFormats(
  info: Pick<AccountInfo, "allowed_output_formats"> | null | undefined,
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

/** One start per second; a refused start reports success and does nothing. */
export function allowStart(now: number = Date.now()): boolean {
  if (now - lastStartAt < START_THROTTLE_MS && now >= lastStartAt) return false;
  lastStartAt = now;
  return true;
}

export function accountClient(
  state = appStore.getState(),
): { client: XtreamClient; profileId: string } | null {
  const subscription = activeXtreamSubscription(state);
  if (!subscription) return null;
  const { baseUrl, username, password } = subscription;
  return { client: new XtreamClient(baseUrl, username, password), profileId: subscription.id };
}

const wholeId = (id: unknown): id is number =>
  typeof id === "number" && Number.isSafeInteger(id) && id >= 0;

function startStep(options: LiveStartOptions): void {
  if (options.preview) appStore.getState().setPlayer({ minimized: true });
  void startPlayback({ keepOpen: options.zapping === true || options.preview === true });
}

function noteStart(stream: LiveStream, options: LiveStartOptions): void {
  if (currentLiveStart?.stream.stream_id === stream.stream_id) return;
  if (!options.quality) previousLiveStart = currentLiveStart;
  currentLiveStart = {
    profileId: activeXtreamSubscription(appStore.getState())?.id ?? null,
    stream,
  };
}

/** A zap to another channel on the open player screen: the banner shows it first. */
function zapsOnScreen(stream: LiveStream, options: LiveStartOptions): boolean {
  const { player } = appStore.getState();
  return (
    options.zapping === true &&
    !options.preview &&
    !options.quality &&
    player.mode === "integrated" &&
    !player.minimized &&
    player.channelId !== undefined &&
    player.channelId !== stream.stream_id
  );
}

/** True when started or throttled; false when the channel cannot start. */
export function startLiveChannel(stream: LiveStream, options: LiveStartOptions = {}): boolean {
  if (!wholeId(stream?.stream_id)) return false;
  const direct = typeof stream.direct_source === "string" && stream.direct_source !== "";
  const account = direct ? null : accountClient(appStore.getState());
  if (!direct && !account) return false;
  if (!allowStart()) return true;
  if (!zapsOnScreen(stream, options)) return startNow(stream, options);
  announceChannel(stream);
  afterPaint(() => {
    // A later zap took over, or the screen closed meanwhile.
    if (zapTargetStore.getState().target !== stream) return;
    announceChannel(null);
    if (zapsOnScreen(stream, options)) startNow(stream, options);
  });
  return true;
}

function startNow(stream: LiveStream, options: LiveStartOptions): boolean {
  const direct = typeof stream.direct_source === "string" && stream.direct_source !== "";
  const state = appStore.getState();
  const account = direct ? null : accountClient(state);
  if (!direct && !account) return false;
  if (options.list) zappingList = options.list;
  noteStart(stream, options);
  if (direct) {
    appStore.getState().playStream(stream, stream.direct_source!);
    startStep(options);
    return true;
  }
  const { client } = account!;
  const formats = streamFormats(state.accountInfo);
  appStore.getState().playStream(stream, client.liveStreamUrl(stream.stream_id, formats.external));
  if (isAndroidShell) {
    startStep(options);
    return true;
  }
  if (formats.integrated !== null) {
    appStore
      .getState()
      .setPlayer({ embeddedUrl: client.liveStreamUrl(stream.stream_id, formats.integrated) });
    startStep(options);
    return true;
  }
  if (state.playbackPreference !== "external")
    appStore.getState().setPlayer({ notice: mainTexts(state.locale).hlsNotAllowed });
  void playExternally();
  return true;
}

export function zappingChannels(): readonly LiveStream[] {
  return zappingList;
}

/** Takes the same channels in a new order, nothing else. */
export function reorderZappingList(list: readonly LiveStream[]): void {
  if (list === zappingList || list.length !== zappingList.length) return;
  const ids = new Set<number>();
  for (const c of zappingList) ids.add(c.stream_id);
  const seen = new Set<number>();
  for (const c of list) {
    if (!ids.has(c.stream_id) || seen.has(c.stream_id)) return;
    seen.add(c.stream_id);
  }
  if (seen.size !== ids.size) return;
  zappingList = list;
}

export function currentLiveChannel(): LiveStart | null {
  return currentLiveStart;
}

export function previousLiveChannel(): LiveStart | null {
  return previousLiveStart;
}

/** Forgets the list and the channels: what one viewer walked is not the next one's. */
function forgetLiveChannels(): void {
  zappingList = [];
  currentLiveStart = null;
  previousLiveStart = null;
}

appStore.subscribe((state, previous) => {
  if (state.activeViewerId !== previous.activeViewerId) forgetLiveChannels();
});

/** Test hook: forget the throttle, the list and the channels. */
export function resetLiveStart(): void {
  lastStartAt = 0;
  forgetLiveChannels();
}
