// Where a viewer stopped in catch-up programmes: the keys of those resume entries, their cap
// per subscription and the rows of watched replays.
import type { LiveStream } from "../types";
import type { ResumePosition } from "./resumeTypes";
import { hasCatchUp } from "../guide/catchUp";

export const MAX_REPLAY_RESUME = 50;
/** A replay this close to its end counts as finished. */
const FINISHED_MARGIN_S = 30;
const REPLAY_PART = ":replay:";

/** "<channel id>_<start>", the last part of a replay's resume key. */
export function replayItemId(channelId: number | string, start: number): string {
  return `${channelId}_${start}`;
}

export function isReplayFinished(entry: Pick<ResumePosition, "time" | "duration">): boolean {
  return entry.time >= entry.duration - FINISHED_MARGIN_S;
}

/** Keeps the newest 50 replay entries of the key's subscription, deleting the others in place. */
export function trimReplayResume(
  resume: Record<string, ResumePosition>,
  key: string,
): Record<string, ResumePosition> {
  const at = key.indexOf(REPLAY_PART);
  if (at < 0) return resume;
  const prefix = key.slice(0, at + REPLAY_PART.length);
  const replays = Object.keys(resume).filter((k) => k.startsWith(prefix));
  if (replays.length <= MAX_REPLAY_RESUME) return resume;
  replays.sort((a, b) => resume[b].at - resume[a].at);
  for (let i = MAX_REPLAY_RESUME; i < replays.length; i++) delete resume[replays[i]];
  return resume;
}

/** A number for lists: the start in the high digits, the channel in the low six. */
export function replayRowId(channelId: number, start: number): number {
  return start * 1_000_000 + (channelId % 1_000_000);
}

/** The channel and start of "<channel id>_<start>", or undefined when either is unusable. */
export function replayTarget(
  rest: string,
  channels: ReadonlyMap<number, LiveStream>,
): { stream: LiveStream; start: number } | undefined {
  const sep = rest.indexOf("_");
  if (sep <= 0) return undefined;
  const stream = channels.get(Number(rest.slice(0, sep)));
  const start = Number(rest.slice(sep + 1));
  if (!stream || !Number.isSafeInteger(start)) return undefined;
  return { stream, start };
}

export function channelIndex(channels: readonly LiveStream[]): Map<number, LiveStream> {
  const index = new Map<number, LiveStream>();
  for (const c of channels) if (!index.has(c.stream_id)) index.set(c.stream_id, c);
  return index;
}

/** What every row of the replay lists holds. */
export interface ReplayRowBase {
  key: string;
  id: number;
  stream: LiveStream;
  title: string;
  start: number;
  stop: number;
}

export interface ReplayHistoryRow extends ReplayRowBase {
  time: number;
  duration: number;
  at: number;
  finished: boolean;
  available: boolean;
}

/** The watched replays of a subscription whose channel is listed, newest first. */
export function replayHistoryRows(
  resume: Readonly<Record<string, ResumePosition>>,
  subscriptionId: string,
  channels: readonly LiveStream[],
  nowS: number = Date.now() / 1000,
): ReplayHistoryRow[] {
  const prefix = `${subscriptionId}${REPLAY_PART}`;
  const index = channelIndex(channels);
  const rows: ReplayHistoryRow[] = [];
  for (const key of Object.keys(resume)) {
    if (!key.startsWith(prefix)) continue;
    const target = replayTarget(key.slice(prefix.length), index);
    if (!target) continue;
    const entry = resume[key];
    const { stream, start } = target;
    rows.push({
      key,
      id: replayRowId(stream.stream_id, start),
      stream,
      title: entry.title ?? "",
      start,
      stop: start + entry.duration,
      time: entry.time,
      duration: entry.duration,
      at: entry.at,
      finished: isReplayFinished(entry),
      available: hasCatchUp(stream, start, nowS),
    });
  }
  return rows.sort((a, b) => b.at - a.at);
}

/** Seconds to start a watched replay from, the start again once finished. */
export function replayResumeOffset(row: Pick<ReplayHistoryRow, "finished" | "time">): number {
  return row.finished ? 0 : row.time;
}
