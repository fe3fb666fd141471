// Channel up and down, typed numbers, the last channel, quality variants and the automatic
// step-down of a channel that keeps cutting out. Channels the viewer may not start are passed by.
import { appStore } from "../household/state/store";
import type { LiveStream } from "../catalog/types";
import { rememberVariant, preferredVariant } from "../catalog/channelChoice";
import { channelRowIndex } from "../catalog/channelRows";
import {
  channelById,
  groupQualitiesEnabled,
  lowerVariant,
  variantLabel,
} from "../catalog/channelVariants";
import { visibleLiveStreams } from "../household/parentalFilter";
import { fillText } from "../i18n/fill";
import { mainTexts } from "../i18n/main";
import { blockedLiveCategories, mayStartChannel } from "./liveAccess";
import { previousLiveChannel, startLiveChannel, zappingChannels } from "./startLiveChannel";

const QUALITY_DOWN_FAILURES = 3;
const QUALITY_DOWN_WINDOW_MS = 180_000;

const channelFailures = new Map<number, number[]>();

/** Starts the channel `delta` rows away, wrapping. */
export function zapChannel(delta: number): boolean {
  const state = appStore.getState();
  const { channelId, url } = state.player;
  const list = zappingChannels();
  if (!url || channelId === undefined || list.length < 2 || !Number.isInteger(delta) || delta === 0)
    return false;
  const index = channelRowIndex(list, channelId, state);
  if (index < 0) return false;
  const blocked = blockedLiveCategories();
  const length = list.length;
  const step = delta > 0 ? 1 : -1;
  let at = (((index + delta) % length) + length) % length;
  for (let tries = 0; tries < length; tries++, at = (at + step + length) % length) {
    if (at === index) return false;
    const row = list[at];
    if (!mayStartChannel(row, blocked)) continue;
    const variant = preferredVariant(row, list, state);
    const target = mayStartChannel(variant, blocked) ? variant : row;
    return startLiveChannel(target, { zapping: true });
  }
  return false;
}

/** Plays another variant; the notice says why. */
export function switchVariant(variant: LiveStream, notice?: string): boolean {
  const state = appStore.getState();
  rememberVariant(variant, state);
  const started = startLiveChannel(variant, {
    zapping: true,
    quality: true,
    preview: state.player.minimized === true,
  });
  if (started && notice) appStore.getState().setPlayer({ notice });
  return started;
}

/** Counts a failure; the third in three minutes steps down a variant. */
export function noteChannelFailure(streamId: number | null | undefined, now: number): boolean {
  const state = appStore.getState();
  if (streamId === null || streamId === undefined || !groupQualitiesEnabled(state)) return false;
  const times = (channelFailures.get(streamId) ?? []).filter(
    (t) => now - t < QUALITY_DOWN_WINDOW_MS,
  );
  times.push(now);
  channelFailures.set(streamId, times);
  if (times.length < QUALITY_DOWN_FAILURES) return false;
  const channel = channelById(streamId, state.liveStreams);
  const lower = channel ? lowerVariant(channel, state) : undefined;
  if (!lower) return false;
  channelFailures.delete(streamId);
  const texts = mainTexts(state.locale);
  const label = variantLabel(lower, texts.qualityStandard);
  return switchVariant(lower, fillText(texts.qualityDown, { q: label }));
}

const numberMaps = new WeakMap<readonly LiveStream[], Map<number, LiveStream[]>>();

function byNumber(list: readonly LiveStream[]): Map<number, LiveStream[]> {
  let map = numberMaps.get(list);
  if (!map) {
    map = new Map();
    for (const c of list) {
      const num = typeof c.num === "string" && c.num.trim() !== "" ? Number(c.num) : c.num;
      if (typeof num !== "number" || !Number.isFinite(num)) continue;
      const same = map.get(num);
      if (same) same.push(c);
      else map.set(num, [c]);
    }
    numberMaps.set(list, map);
  }
  return map;
}

/** In the list first, else among the visible channels. */
export function channelByNumber(
  num: number,
  list: readonly LiveStream[] = zappingChannels(),
): LiveStream | undefined {
  if (!Number.isFinite(num)) return undefined;
  const blocked = blockedLiveCategories();
  const listed = byNumber(list)
    .get(num)
    ?.find((c) => mayStartChannel(c, blocked));
  return listed ?? byNumber(visibleLiveStreams()).get(num)?.[0];
}

/** Plays the channel watched before this one, when it belongs to the active subscription. */
export function playLastChannel({ preview = false }: { preview?: boolean } = {}): boolean {
  const previous = previousLiveChannel();
  if (!previous) return false;
  const state = appStore.getState();
  const active = state.source === "xtream" ? state.activeProfileId : null;
  if (previous.profileId !== active || !mayStartChannel(previous.stream)) return false;
  return startLiveChannel(previous.stream, { zapping: true, preview });
}

/** Test hook. */
export function resetChannelFailures(): void {
  channelFailures.clear();
}
