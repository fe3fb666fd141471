// Playback sharing between the devices of a household: a presence while this device plays the
// household's Xtream Codes subscription, the gate that counts the others' before a start and
// offers to take over, the stop when another device takes over, and the retries while the
// provider lets the other stream go.
import { appStore } from "../../household/state/store";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { playExternally, startPlayback } from "../controller";
import { registerPlaybackGate, type PlaybackGate } from "../../household/playbackGates";
import type { PlaybackError } from "../../household/playbackError";
import { simultaneousLimit } from "../simultaneous";
import { syncClock } from "../../household/engine/clock";
import { pushItem } from "../../household/engine/householdOperations";
import {
  freeingRetries,
  freeingRetryDelay,
  freeingWindow,
  isPresenceFresh,
  nextPresenceStamp,
  otherPlayers,
  presenceAccountId,
  presenceHeartbeat,
  presenceLifetime,
  presencePayload,
  presenceStore,
  sharedSyncInterval,
  stopDeadline,
  stopPollInterval,
  stopRequestApplies,
  syncFreshness,
  syncWaitLimit,
  whatIsPlaying,
  type PlayPresence,
  type StopRequest,
} from "../../household/engine/presence";
import { requestSync } from "../../household/engine/syncPass";
import { hasOtherDevices, syncStore } from "../../household/syncStore";
import { sharingTexts } from "./sharingTexts";
import { askWatchHere, beginStopping, closeWatchHere } from "./watchHere";

const WATCH_HERE_CANCELLED = "watch-here: cancelled";

const now = () => syncClock.now();
const config = () => syncStore.getState().config;
const player = () => appStore.getState().player;
const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, Math.max(0, ms)));

/** Start of the running playback, ms; 0 while none runs. */
let playbackStart = 0;
let presenceSent = false;
let heartbeat: ReturnType<typeof setInterval> | undefined;
let sharedSync: ReturnType<typeof setInterval> | undefined;
let freeing: { until: number; retries: number } | null = null;

function currentAccount(): string | null {
  const subscription = activeXtreamSubscription(appStore.getState());
  return subscription ? presenceAccountId(subscription) : null;
}

const presenceKey = (id: string) => `x|play|${id}`;

/** Pushes that fail are left: the next heartbeat sends the presence again. */
function push(key: string, value: unknown): Promise<void> {
  const membership = config();
  if (!membership) return Promise.resolve();
  return pushItem(membership, key, value, nextPresenceStamp(key, now())).catch(() => {});
}

function sendPresence(): Promise<void> {
  const membership = config();
  const account = currentAccount();
  if (!membership || account === null || playbackStart <= 0) return Promise.resolve();
  if (!hasOtherDevices(membership)) return Promise.resolve();
  presenceSent = true;
  const at = now();
  const payload = presencePayload({
    name: membership.deviceName,
    ...whatIsPlaying(player()),
    account,
    since: playbackStart,
    until: at + presenceLifetime,
    at,
  });
  // Sent as the object the text spells, which seals back to the same 360 bytes.
  return push(presenceKey(membership.deviceId), JSON.parse(payload));
}

function stopTimers(): void {
  clearInterval(heartbeat);
  clearInterval(sharedSync);
  heartbeat = sharedSync = undefined;
}

function startPresence(): void {
  stopTimers();
  void sendPresence();
  heartbeat = setInterval(() => void sendPresence(), presenceHeartbeat);
  sharedSync = setInterval(() => {
    if (hasOtherDevices(config())) void requestSync();
  }, sharedSyncInterval);
}

function stopPresence(): void {
  stopTimers();
  const membership = config();
  if (presenceSent && membership) void push(presenceKey(membership.deviceId), null);
  presenceSent = false;
}

/** A sync when the last one is older than the gate trusts, waited for at most `limit`. */
function syncWithin(limit: number): Promise<void> {
  return Promise.race([requestSync(), wait(limit)]);
}

function lastSyncIsFresh(): boolean {
  const last = syncStore.getState().lastSync;
  return last !== null && now() - last <= syncFreshness;
}

function stillPlaying(device: string, account: string): boolean {
  const presence = presenceStore.getState().playing[device];
  return presence !== undefined && presence.account === account && isPresenceFresh(presence, now());
}

/** Asks the other device to stop and waits for it; false when the user cancelled. */
async function stopOtherDevice(presence: PlayPresence): Promise<boolean> {
  let cancelled = false;
  const cancellation = beginStopping().then(() => {
    cancelled = true;
  });
  const deadline = now() + stopDeadline;
  const key = `x|stop|${presence.device}`;
  const membership = config();
  const request: StopRequest = {
    from: membership?.deviceName ?? "",
    at: now(),
    since: presence.since,
  };
  await Promise.race([push(key, request), cancellation]);
  while (!cancelled && stillPlaying(presence.device, presence.account) && now() < deadline) {
    await Promise.race([wait(Math.min(stopPollInterval, deadline - now())), cancellation]);
    if (cancelled) break;
    await Promise.race([syncWithin(deadline - now()), cancellation]);
  }
  if (cancelled) {
    void push(key, null);
    return false;
  }
  return true;
}

async function checkSharedLimit(ownId: string, account: string, limit: number): Promise<string> {
  const url = player().url;
  if (!lastSyncIsFresh()) await syncWithin(syncWaitLimit);
  if (player().url !== url || currentAccount() !== account) return "";
  const others = otherPlayers(ownId, account, now());
  if (others.length < limit) return "";
  let allowed = false;
  try {
    if ((await askWatchHere(others[0])) && (await stopOtherDevice(others[0]))) {
      freeing = { until: now() + freeingWindow, retries: 0 };
      allowed = true;
    }
  } finally {
    closeWatchHere();
  }
  if (allowed) return "";
  if (player().url === url) appStore.getState().stopPlayback();
  return WATCH_HERE_CANCELLED;
}

function isRefusal(error: PlaybackError | null): boolean {
  return error === null || error.status === 401 || error.status === 403;
}

export const householdSharingGate: PlaybackGate = {
  ask() {
    freeing = null;
    const membership = config();
    const account = currentAccount();
    if (!membership || account === null) return "";
    const limit = simultaneousLimit(appStore.getState());
    const others = Object.keys(membership.devices).filter((id) => id !== membership.deviceId);
    if (others.length < limit) return "";
    if (lastSyncIsFresh() && otherPlayers(membership.deviceId, account, now()).length < limit) {
      return "";
    }
    return checkSharedLimit(membership.deviceId, account, limit);
  },
  started() {
    playbackStart = now();
    startPresence();
  },
  stopped() {
    stopPresence();
    playbackStart = 0;
    freeing = null;
  },
  paused(isPaused) {
    if (isPaused) stopPresence();
    else startPresence();
  },
  failed(error, sessionId) {
    if (!isRefusal(error)) return false;
    if (!freeing || now() > freeing.until || freeing.retries >= freeingRetries) {
      freeing = null;
      return false;
    }
    freeing.retries++;
    const freeingText = sharingTexts.text(appStore.getState().locale, "freeing");
    appStore.getState().setPlayer({ isLoading: false, isPlaying: false, error: freeingText });
    setTimeout(() => {
      const p = player();
      if (p.sessionId !== sessionId || !p.error) return;
      if (p.mode === "external") void playExternally();
      else void startPlayback({ keepOpen: true });
    }, freeingRetryDelay);
    return true;
  },
};

registerPlaybackGate(householdSharingGate);

// Another device took over: this playback stops, saying where it went.
presenceStore.subscribe((state, previous) => {
  const membership = config();
  if (!membership) return;
  const request = state.stops[membership.deviceId];
  if (!request || request === previous.stops[membership.deviceId]) return;
  if (!stopRequestApplies(request, playbackStart)) return;
  const { title } = player();
  if (!player().url) return;
  appStore.getState().stopPlayback();
  const text = sharingTexts.text(appStore.getState().locale, "stopped", { device: request.from });
  appStore.getState().setPlayer({ title, error: text });
});
