// Watched replays: those of the active subscription the viewer may see, and those matching a query.
import type { AppData } from "../../household/state/store";
import { replayHistoryRows, type ReplayHistoryRow } from "../../catalog/records/replayResume";
import { categoryIdOf, isAdultName, type ContentFilterContext } from "./filterContext";
import { foldQuery, isSearchable } from "./fold";

export function searchReplays(rows: readonly ReplayHistoryRow[], query: string) {
  const folded = foldQuery(query);
  if (!isSearchable(folded)) return [];
  const words = folded.split(" ");
  return rows.filter((row) => {
    const hay = foldQuery(`${row.title ?? ""} ${row.stream.name ?? ""}`);
    return words.every((word) => hay.includes(word));
  });
}

export function replaysInProgress(
  state: Pick<AppData, "resumePositions" | "activeProfileId" | "liveStreams">,
  context: ContentFilterContext,
): ReplayHistoryRow[] {
  const subscription = state.activeProfileId;
  if (!subscription) return [];
  const prefix = `${subscription}:replay:`;
  const ids = new Set<string>();
  for (const key of Object.keys(state.resumePositions)) {
    if (!key.startsWith(prefix)) continue;
    const rest = key.slice(prefix.length);
    const end = rest.indexOf("_");
    ids.add(end < 0 ? rest : rest.slice(0, end));
  }
  if (ids.size === 0) return [];
  const channels = state.liveStreams.filter(
    (channel) =>
      ids.has(String(channel.stream_id)) &&
      !context.own.live.has(categoryIdOf(channel)) &&
      !(context.kids && isAdultName(channel, true)),
  );
  return replayHistoryRows(state.resumePositions, subscription, channels);
}
