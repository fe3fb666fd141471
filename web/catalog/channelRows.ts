// One row per channel in a live list, standing for its quality variants.
// Cached per list object while the live list and its categories stay the same.

import type { CategoryShape, ChannelShape, LiveSource } from "./catalogShapes";
import { parseChannelName } from "./channelNames";
import { displayTitle } from "./displayTitles";
import { stripQualityWords } from "./channelNames";
import {
  cachedChannelGroups,
  channelById,
  channelGroupKey,
  channelGroups,
  channelVariants,
  groupQualitiesEnabled,
  rowPreferenceRank,
  type ChannelPositions,
} from "./channelVariants";

interface RowCache {
  rows: readonly ChannelShape[];
  /** `stream_id` of a row's channel → variants it stands for; only counts above 1. */
  counts: Map<number, number>;
  liveStreams: readonly ChannelShape[];
  liveCategories: readonly CategoryShape[];
}

const rowCache = new WeakMap<readonly ChannelShape[], RowCache>();
const rowLists = new WeakSet<readonly ChannelShape[]>();

interface Grouped<C extends ChannelShape> {
  rows: C[];
  counts: Map<number, number>;
}

/** The rows from the group keys of the names, parsing each channel of the list. */
function rowsByKey<C extends ChannelShape>(list: readonly C[], live: LiveSource<C>): Grouped<C> {
  const rows: C[] = [];
  const rowAt = new Map<string, { at: number; count: number; rank: number }>();
  for (const channel of list) {
    const key = channelGroupKey(channel, live.liveCategories);
    const rank = rowPreferenceRank(parseChannelName(channel.name));
    const row = rowAt.get(key);
    if (!row) {
      rowAt.set(key, { at: rows.length, count: 1, rank });
      rows.push(channel);
      continue;
    }
    row.count++;
    if (rank < row.rank) {
      row.rank = rank;
      rows[row.at] = channel;
    }
  }
  // Every name of the list is read by now: the live list's whole grouping adds little, and
  // the next rows come from its positions.
  channelGroups(live.liveStreams, live.liveCategories);
  const counts = new Map<number, number>();
  for (const row of rowAt.values()) {
    const channel = rows[row.at];
    const count = Math.max(row.count, channelVariants(channel, live).length);
    if (count > 1) counts.set(channel.stream_id, count);
  }
  return { rows, counts };
}

/**
 * The same rows from the group numbers of the live list's channels, with no name read: undefined
 * when the list holds a channel the live list does not.
 */
function rowsByPosition<C extends ChannelShape>(
  list: readonly C[],
  positions: ChannelPositions<C>,
): Grouped<C> | undefined {
  const { at, group, preference, size } = positions;
  const all = positions.list;
  const rowOf = new Int32Array(size.length).fill(-1);
  const rows: C[] = [];
  const rowGroup: number[] = [];
  const rowCount: number[] = [];
  const rowRank: number[] = [];
  // A list taken from the live list in its order is followed along it, with no lookup.
  let next = 0;
  let inOrder = true;
  for (let i = 0; i < list.length; i++) {
    const channel = list[i];
    let p = -1;
    if (inOrder) {
      while (next < all.length && all[next] !== channel) next++;
      if (next < all.length) p = next++;
      else inOrder = false;
    }
    if (p < 0) p = at.get(channel) ?? -1;
    if (p < 0) return undefined;
    const g = group[p];
    const r = rowOf[g];
    if (r < 0) {
      rowOf[g] = rows.length;
      rows.push(channel);
      rowGroup.push(g);
      rowCount.push(1);
      rowRank.push(preference[p]);
      continue;
    }
    rowCount[r]++;
    if (preference[p] < rowRank[r]) {
      rowRank[r] = preference[p];
      rows[r] = channel;
    }
  }
  const counts = new Map<number, number>();
  for (let r = 0; r < rows.length; r++) {
    const count = Math.max(rowCount[r], size[rowGroup[r]]);
    if (count > 1) counts.set(rows[r].stream_id, count);
  }
  return { rows, counts };
}

export function groupChannelRows<C extends ChannelShape>(
  list: readonly C[],
  live: LiveSource<C>,
): readonly C[] {
  const hit = rowCache.get(list);
  if (hit && hit.liveStreams === live.liveStreams && hit.liveCategories === live.liveCategories) {
    return hit.rows as readonly C[];
  }
  const positions = cachedChannelGroups(live.liveStreams, live.liveCategories)?.positions;
  const { rows, counts } = (positions && rowsByPosition(list, positions)) ?? rowsByKey(list, live);
  const result: readonly C[] = counts.size > 0 ? rows : list;
  const entry: RowCache = {
    rows: result,
    counts,
    liveStreams: live.liveStreams,
    liveCategories: live.liveCategories,
  };
  rowCache.set(list, entry);
  rowCache.set(result, entry);
  return result;
}

export function toChannelRows<C extends ChannelShape>(
  list: readonly C[],
  live: LiveSource<C>,
  grouping: boolean = groupQualitiesEnabled(live),
): readonly C[] {
  const rows = grouping ? groupChannelRows(list, live) : list;
  rowLists.add(rows);
  return rows;
}

export function isChannelRows(list: readonly ChannelShape[]): boolean {
  return rowLists.has(list);
}

/** How many variants the channel's row stands for (1 when not grouped). */
export function variantCount(rows: readonly ChannelShape[], channel: ChannelShape): number {
  return rowCache.get(rows)?.counts.get(channel.stream_id) ?? 1;
}

/** The row's name: without quality words when it stands for several variants. */
export function channelRowName(rows: readonly ChannelShape[], channel: ChannelShape): string {
  return variantCount(rows, channel) > 1
    ? parseChannelName(channel.name).base
    : displayTitle(channel.name, "live");
}

/** The category label of a row; without quality words when its variants span categories. */
export function channelRowCategory<C extends ChannelShape>(
  rows: readonly ChannelShape[],
  channel: C,
  categoryNames: ReadonlyMap<string, string>,
  live: LiveSource<C>,
): string {
  const id =
    channel.category_id === undefined || channel.category_id === null
      ? ""
      : String(channel.category_id);
  const label = categoryNames.get(id) ?? "";
  if (variantCount(rows, channel) < 2) return label;
  const spans = channelVariants(channel, live).some((v) => String(v.category_id ?? "") !== id);
  return spans ? stripQualityWords(label) : label;
}

interface RowIndex {
  categories: readonly CategoryShape[];
  byId: Map<number, number>;
  /** Built at the first lookup by group: it reads every row's name, slow on a long list. */
  byGroup?: Map<string, number>;
}

const indexCache = new WeakMap<readonly ChannelShape[], RowIndex>();

function rowIndex(rows: readonly ChannelShape[], categories: readonly CategoryShape[]): RowIndex {
  const hit = indexCache.get(rows);
  if (hit && hit.categories === categories) return hit;
  const index: RowIndex = { categories, byId: new Map() };
  rows.forEach((c, i) => {
    if (!index.byId.has(c.stream_id)) index.byId.set(c.stream_id, i);
  });
  indexCache.set(rows, index);
  return index;
}

function groupIndex(rows: readonly ChannelShape[], index: RowIndex): Map<string, number> {
  if (index.byGroup) return index.byGroup;
  const byGroup = new Map<string, number>();
  rows.forEach((c, i) => {
    const key = channelGroupKey(c, index.categories);
    if (!byGroup.has(key)) byGroup.set(key, i);
  });
  index.byGroup = byGroup;
  return byGroup;
}

/** Index of the row that shows that channel, -1 when none. */
export function channelRowIndex<C extends ChannelShape>(
  rows: readonly C[],
  streamId: number | null | undefined,
  live: LiveSource<C>,
): number {
  if (streamId === null || streamId === undefined) return -1;
  const index = rowIndex(rows, live.liveCategories);
  const exact = index.byId.get(streamId);
  if (exact !== undefined) return exact;
  if (!groupQualitiesEnabled(live)) return -1;
  const channel = channelById(streamId, live.liveStreams);
  if (!channel) return -1;
  return groupIndex(rows, index).get(channelGroupKey(channel, live.liveCategories)) ?? -1;
}

/** Whether the row shows that channel itself or stands for it as a variant. */
export function rowContainsChannel<C extends ChannelShape>(
  rows: readonly C[],
  rowChannel: C,
  streamId: number | null | undefined,
  live: LiveSource<C>,
): boolean {
  if (streamId === null || streamId === undefined) return false;
  if (rowChannel.stream_id === streamId) return true;
  if (variantCount(rows, rowChannel) < 2) return false;
  const channel = channelById(streamId, live.liveStreams);
  return (
    !!channel &&
    channelGroupKey(channel, live.liveCategories) ===
      channelGroupKey(rowChannel, live.liveCategories)
  );
}
