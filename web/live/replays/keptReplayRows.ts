// Kept programmes as rows of the replay lists: what each one is now, in list order.
import type { LiveStream } from "../../catalog/types";
import { catchUpAvailableUntil, hasCatchUp } from "../../catalog/guide/catchUp";
import type { KeptReplays } from "../../catalog/records/keptReplays";
import {
  channelIndex,
  replayRowId,
  replayTarget,
  type ReplayRowBase,
} from "../../catalog/records/replayResume";

type KeptReplayState = "live" | "soon" | "ready" | "gone";

export interface KeptReplayRow extends ReplayRowBase {
  until: number;
  state: KeptReplayState;
}

const ORDER: Record<KeptReplayState, number> = { live: 0, soon: 1, ready: 2, gone: 3 };

function stateOf(stream: LiveStream, start: number, stop: number, until: number, nowS: number) {
  if (start > nowS) return "soon";
  if (stop > nowS) return "live";
  if (hasCatchUp(stream, start, nowS) && !(until > 0 && until < nowS)) return "ready";
  return "gone";
}

/** Live first, then coming (both by start), then replayable and gone (most recently kept first). */
export function keptReplayRows(
  kept: KeptReplays,
  subscriptionId: string,
  channels: readonly LiveStream[],
  nowS: number = Date.now() / 1000,
): KeptReplayRow[] {
  const prefix = `${subscriptionId}:`;
  const index = channelIndex(channels);
  const rows: KeptReplayRow[] = [];
  const keptAt = new Map<KeptReplayRow, number>();
  for (const key of Object.keys(kept)) {
    const entry = kept[key];
    if (entry.removed || !key.startsWith(prefix)) continue;
    const target = replayTarget(key.slice(prefix.length), index);
    if (!target) continue;
    const { stream, start } = target;
    const until = catchUpAvailableUntil(stream, start) || entry.until;
    const row: KeptReplayRow = {
      key,
      id: replayRowId(stream.stream_id, start),
      stream,
      title: entry.title,
      start,
      stop: entry.stop,
      until,
      state: stateOf(stream, start, entry.stop, until, nowS),
    };
    rows.push(row);
    keptAt.set(row, entry.at);
  }
  return rows.sort((a, b) => {
    const byState = ORDER[a.state] - ORDER[b.state];
    if (byState !== 0) return byState;
    return a.state === "live" || a.state === "soon"
      ? a.start - b.start
      : keptAt.get(b)! - keptAt.get(a)!;
  });
}
