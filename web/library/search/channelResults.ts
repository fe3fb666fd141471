// The channel shelf: one row per channel with its quality variants when grouping is on; the
// count then leaves out the items merged into rows.
import type { LiveSource } from "../../catalog/catalogShapes";
import { groupChannelRows } from "../../catalog/channelRows";
import { groupQualitiesEnabled } from "../../catalog/channelVariants";
import type { LiveStream } from "../../catalog/types";

export function channelResults(
  items: readonly LiveStream[],
  count: number,
  live: LiveSource<LiveStream>,
): { rows: readonly LiveStream[]; count: number } {
  if (!groupQualitiesEnabled(live)) return { rows: items, count };
  const rows = groupChannelRows(items, live);
  return { rows, count: count - (items.length - rows.length) };
}
