// The quality groups of the whole live list, which "all" and the zapping list are made from:
// made in 8 ms slices once the list is in, so that no render parses every channel name.
import {
  cachedChannelGroups,
  channelGroups,
  channelGroupsInSlices,
  type ChannelGroups,
} from "../../catalog/channelVariants";
import type { Category, LiveStream } from "../../catalog/types";
import { useVersionGroups, type GroupsSource } from "../../library/metadata/useVersionGroups";

const SLICE_MS = 8;

type Groups = ChannelGroups<LiveStream>;

/** The one run per live list, shared by whoever waits for it; stopped when the list goes. */
let running: {
  list: readonly LiveStream[];
  categories: readonly Category[];
  groups: Promise<Groups>;
  stop: AbortController;
} | null = null;

function groupsInSlices(list: readonly LiveStream[], categories: readonly Category[]) {
  if (running?.list === list && running.categories === categories) return running.groups;
  running?.stop.abort();
  const stop = new AbortController();
  const groups = channelGroupsInSlices(list, categories, {
    signal: stop.signal,
    sliceMs: SLICE_MS,
  });
  const run = { list, categories, groups, stop };
  running = run;
  groups.then(
    () => {
      if (running === run) running = null;
    },
    () => {
      if (running === run) running = null;
    },
  );
  return groups;
}

const LIVE_GROUPS: GroupsSource<LiveStream, Category, Groups> = {
  cached: cachedChannelGroups,
  now: channelGroups,
  // A page that closes stops waiting; the run goes on for the next one.
  inSlices: (list, categories) => groupsInSlices(list, categories),
};

/** Null while they are made, and when the view does not group qualities. */
export function useLiveGroups(
  liveStreams: readonly LiveStream[],
  liveCategories: readonly Category[],
  enabled: boolean,
): Groups | null {
  return useVersionGroups(
    LIVE_GROUPS,
    enabled && liveStreams.length > 0 ? liveStreams : null,
    liveCategories,
  );
}

/** Groups the live list ahead unless it is grouped already; a run for an older list stops. */
export function groupLiveListAhead(
  list: readonly LiveStream[],
  categories: readonly Category[],
  grouping: boolean,
): void {
  if (running?.list === list && running.categories === categories) return;
  running?.stop.abort();
  running = null;
  if (!grouping || list.length === 0 || cachedChannelGroups(list, categories)) return;
  void groupsInSlices(list, categories).catch(() => {});
}
