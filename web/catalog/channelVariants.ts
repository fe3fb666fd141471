// Quality variants of one channel: grouped by category key and name key,
// ordered for stepping down, labelled, and the variant the user chose last.

import type { CategoryShape, ChannelShape, LiveSource } from "./catalogShapes";
import {
  CHANNEL_QUALITY_NAMES,
  categoryGroupKey,
  parseChannelName,
  type ChannelNameParts,
} from "./channelNames";
import { runInSlices, type SliceOptions, type SteppedRun } from "./slices";
import { afterPaint } from "../foundation/display/afterPaint";

const categoryKeyCache = new WeakMap<readonly CategoryShape[], Map<string, string>>();

/** The group key of a category of that list; "#<id>" for an id the list does not hold. */
export function categoryGroupKeys(
  categoryId: unknown,
  categories: readonly CategoryShape[],
): string {
  let keys = categoryKeyCache.get(categories);
  if (!keys) {
    keys = new Map();
    for (const c of categories) keys.set(String(c.category_id), categoryGroupKey(c.category_name));
    categoryKeyCache.set(categories, keys);
  }
  const id = categoryId === undefined || categoryId === null ? "" : String(categoryId);
  return keys.get(id) ?? "#" + id;
}

/** Channels with equal keys are variants of one channel. */
export function channelGroupKey(
  channel: ChannelShape,
  categories: readonly CategoryShape[],
): string {
  return (
    categoryGroupKeys(channel.category_id, categories) +
    "\u0000" +
    parseChannelName(channel.name).key
  );
}

const VARIANT_ORDER = [4, 3, 2, 0, 1];
const ROW_PREFERENCE = [3, 2, 0, 1, 4];

function rank(order: readonly number[], parts: ChannelNameParts): number {
  return order.indexOf(parts.quality) * 2 + (parts.extras.length > 0 ? 1 : 0);
}

/** 4K, FHD, HD, unknown, SD; without extras before with. */
const variantOrderRank = (parts: ChannelNameParts) => rank(VARIANT_ORDER, parts);
/** FHD, HD, unknown, SD, 4K; without extras before with. */
export const rowPreferenceRank = (parts: ChannelNameParts) => rank(ROW_PREFERENCE, parts);

/** Where each channel of the list falls, by position: what rows over the list are built from. */
export interface ChannelPositions<C extends ChannelShape> {
  list: readonly C[];
  /** Channel → its position in the list. */
  at: Map<C, number>;
  /** Per position: the number of the channel's group. */
  group: Int32Array;
  /** Per position: `rowPreferenceRank` of the channel's name. */
  preference: Uint8Array;
  /** Per group number: how many variants the group holds. */
  size: Int32Array;
}

export interface ChannelGroups<C extends ChannelShape> {
  byId: Map<number, C>;
  /** Group key → variants in variant order. */
  groups: Map<string, C[]>;
  positions: ChannelPositions<C>;
}

const groupCache = new WeakMap<
  readonly ChannelShape[],
  { categories: readonly CategoryShape[]; groups: ChannelGroups<ChannelShape> }
>();

/** Channel grouping in steps of one channel; `channelGroups` runs it to the end at once. */
export function channelGrouping<C extends ChannelShape>(
  list: readonly C[],
  categories: readonly CategoryShape[],
): SteppedRun<ChannelGroups<C>> {
  const byId = new Map<number, C>();
  const groups = new Map<string, C[]>();
  const numbers = new Map<string, number>();
  const members: C[][] = [];
  const at = new Map<C, number>();
  const group = new Int32Array(list.length);
  const preference = new Uint8Array(list.length);
  const ranks = new Map<C, number>();
  const several: C[][] = [];
  let next = 0;
  let sorted = 0;
  let result: ChannelGroups<C> | undefined;
  const step = (count: number) => {
    let budget = Math.max(1, count);
    for (; next < list.length && budget > 0; budget--) {
      const i = next++;
      const channel = list[i];
      byId.set(channel.stream_id, channel);
      at.set(channel, i);
      const parts = parseChannelName(channel.name);
      preference[i] = rowPreferenceRank(parts);
      const key = categoryGroupKeys(channel.category_id, categories) + "\u0000" + parts.key;
      const number = numbers.get(key);
      if (number === undefined) {
        group[i] = members.length;
        numbers.set(key, members.length);
        const own = [channel];
        members.push(own);
        groups.set(key, own);
        continue;
      }
      group[i] = number;
      const variants = members[number];
      variants.push(channel);
      if (variants.length === 2) {
        several.push(variants);
        ranks.set(variants[0], variantOrderRank(parseChannelName(variants[0].name)));
      }
      ranks.set(channel, variantOrderRank(parts));
    }
    if (next < list.length) return false;
    // Stable: equal ranks keep list order.
    for (; sorted < several.length && budget > 0; budget--) {
      several[sorted++].sort((a, b) => (ranks.get(a) ?? 0) - (ranks.get(b) ?? 0));
    }
    return sorted >= several.length;
  };
  return {
    step,
    result() {
      if (!result) {
        while (!step(Infinity));
        const size = new Int32Array(members.length);
        for (let g = 0; g < members.length; g++) size[g] = members[g].length;
        result = { byId, groups, positions: { list, at, group, preference, size } };
        groupCache.set(list, {
          categories,
          groups: result as unknown as ChannelGroups<ChannelShape>,
        });
      }
      return result;
    },
  };
}

/** The list's groups when they are already made, without making them. */
export function cachedChannelGroups<C extends ChannelShape>(
  list: readonly C[],
  categories: readonly CategoryShape[],
): ChannelGroups<C> | undefined {
  const hit = groupCache.get(list);
  return hit && hit.categories === categories ? (hit.groups as ChannelGroups<C>) : undefined;
}

export function channelGroups<C extends ChannelShape>(
  list: readonly C[],
  categories: readonly CategoryShape[],
): ChannelGroups<C> {
  return cachedChannelGroups(list, categories) ?? channelGrouping(list, categories).result();
}

/** Builds the variant groups of a live list in slices, so that the first rows need no long block. */
export function channelGroupsInSlices<C extends ChannelShape>(
  list: readonly C[],
  categories: readonly CategoryShape[],
  options?: SliceOptions,
): Promise<ChannelGroups<C>> {
  const hit = cachedChannelGroups(list, categories);
  if (hit) return Promise.resolve(hit);
  return runInSlices(channelGrouping(list, categories), options);
}

export function groupQualitiesEnabled(live: Pick<LiveSource, "groupQualities">): boolean {
  return live.groupQualities !== false;
}

const idCache = new WeakMap<readonly ChannelShape[], Map<number, ChannelShape>>();

function idIndex(list: readonly ChannelShape[]): Map<number, ChannelShape> {
  let byId = idCache.get(list);
  if (!byId) {
    byId = new Map();
    for (const c of list) byId.set(c.stream_id, c);
    idCache.set(list, byId);
  }
  return byId;
}

export function channelById<C extends ChannelShape>(
  streamId: number | null | undefined,
  list: readonly C[],
): C | undefined {
  if (streamId === null || streamId === undefined) return undefined;
  return idIndex(list).get(streamId) as C | undefined;
}

/**
 * Builds a new list's index once its frame is out: at full size it takes a frame's worth of
 * time, which the first channel opened would otherwise pay before its screen shows.
 */
export function indexChannelsSoon(list: readonly ChannelShape[]): void {
  if (list.length > 0 && !idCache.has(list)) afterPaint(() => idIndex(list));
}

const bucketCache = new WeakMap<
  readonly ChannelShape[],
  {
    categories: readonly CategoryShape[];
    /** Category group key → the list's channels under it, in list order. */
    channels: Map<string, ChannelShape[]>;
    /** Category group key → its groups, once asked for. */
    groups: Map<string, Map<string, ChannelShape[]>>;
  }
>();

/**
 * The groups under one category group key, the same as the whole list's grouping holds for
 * it: only that key's channels' names are read, not all of the list's.
 */
function categoryKeyGroups<C extends ChannelShape>(
  list: readonly C[],
  categories: readonly CategoryShape[],
  categoryKey: string,
): Map<string, C[]> {
  let cached = bucketCache.get(list);
  if (!cached || cached.categories !== categories) {
    const channels = new Map<string, ChannelShape[]>();
    // Each distinct category id's key is worked out once, not once per channel.
    const keyOfId = new Map<unknown, string>();
    for (const channel of list) {
      const id: unknown = channel.category_id;
      let key = keyOfId.get(id);
      if (key === undefined) {
        key = categoryGroupKeys(id, categories);
        keyOfId.set(id, key);
      }
      const bucket = channels.get(key);
      if (bucket) bucket.push(channel);
      else channels.set(key, [channel]);
    }
    cached = { categories, channels, groups: new Map() };
    bucketCache.set(list, cached);
  }
  let groups = cached.groups.get(categoryKey);
  if (!groups) {
    groups = new Map();
    for (const channel of cached.channels.get(categoryKey) ?? []) {
      const key = parseChannelName(channel.name).key;
      const group = groups.get(key);
      if (group) group.push(channel);
      else groups.set(key, [channel]);
    }
    for (const group of groups.values())
      if (group.length > 1)
        // Stable: equal ranks keep list order.
        group.sort(
          (a, b) =>
            variantOrderRank(parseChannelName(a.name)) - variantOrderRank(parseChannelName(b.name)),
        );
    cached.groups.set(categoryKey, groups);
  }
  return groups as Map<string, C[]>;
}

/** Whether the channel's variants are known without reading any names. */
export function channelVariantsKnown<C extends ChannelShape>(
  channel: C,
  live: LiveSource<C>,
  list: readonly C[] = live.liveStreams,
): boolean {
  const categories = live.liveCategories;
  if (cachedChannelGroups(list, categories)) return true;
  const cached = bucketCache.get(list);
  return (
    cached !== undefined &&
    cached.categories === categories &&
    cached.groups.has(categoryGroupKeys(channel.category_id, categories))
  );
}

/** The channel's group in a list (the live list by default), in variant order, or the channel alone. */
export function channelVariants<C extends ChannelShape>(
  channel: C,
  live: LiveSource<C>,
  list: readonly C[] = live.liveStreams,
): readonly C[] {
  const categories = live.liveCategories;
  // Grouping the whole list reads every name (close to a second at 60,000 channels): one
  // channel's variants need only its category's.
  const whole = cachedChannelGroups(list, categories);
  const group = whole
    ? whole.groups.get(channelGroupKey(channel, categories))
    : categoryKeyGroups(list, categories, categoryGroupKeys(channel.category_id, categories)).get(
        parseChannelName(channel.name).key,
      );
  return group && group.some((c) => c.stream_id === channel.stream_id) ? group : [channel];
}

/** The next variant down (4K → FHD → HD → unknown → SD), for a stream that keeps failing. */
export function lowerVariant<C extends ChannelShape>(
  channel: C,
  live: LiveSource<C>,
): C | undefined {
  const variants = channelVariants(channel, live);
  const at = variants.findIndex((c) => c.stream_id === channel.stream_id);
  return at >= 0 && at + 1 < variants.length ? variants[at + 1] : undefined;
}

/** *FHD HEVC*, "4K", "HEVC", or the fallback for a variant without quality or extras. */
export function variantLabel(channel: ChannelShape, fallback: string): string {
  const parts = parseChannelName(channel.name);
  const quality = CHANNEL_QUALITY_NAMES[parts.quality] || (parts.extras.length > 0 ? "" : fallback);
  return [quality, ...parts.extras].filter((p) => p).join(" ");
}
