// Typed channel numbers: the row of a list that shows the channel with that number.
import { channelRowIndex } from "../../catalog/channelRows";
import type { LiveSource } from "../../catalog/catalogShapes";
import type { LiveStream } from "../../catalog/types";

/** A channel's number; text numbers from the provider count, anything else is none. */
export function channelNum(channel: LiveStream): number | undefined {
  const { num } = channel;
  if (typeof num === "number") return Number.isFinite(num) ? num : undefined;
  if (typeof num === "string" && /^\s*\d+\s*$/.test(num)) return Number(num);
  return undefined;
}

export function rowWithNumber(rows: readonly LiveStream[], n: number): number {
  return rows.findIndex((c) => channelNum(c) === n);
}

/** The row of `rows` for channel number n: its own row, else the row standing for that channel. */
export function channelNumberRow(
  rows: readonly LiveStream[],
  n: number,
  live: LiveSource<LiveStream>,
): number {
  const own = rowWithNumber(rows, n);
  if (own >= 0) return own;
  const channel = live.liveStreams.find((c) => channelNum(c) === n);
  return channel ? channelRowIndex(rows, channel.stream_id, live) : -1;
}
