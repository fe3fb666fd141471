// The quality groups of the whole live list, which "all" is made from: made in slices after the
// page's first frame when the list is long, so that no render parses every channel name.
import { appStore } from "../../app/state/store";
import {
  cachedChannelGroups,
  channelGroups,
  channelGroupsInSlices,
  type ChannelGroups,
} from "../../catalog/channelVariants";
import type { Category, LiveStream } from "../../catalog/types";
import { useVersionGroups, type GroupsSource } from "../../library/metadata/useVersionGroups";

const LIVE_GROUPS: GroupsSource<LiveStream, Category, ChannelGroups<LiveStream>> = {
  cached: cachedChannelGroups,
  now: channelGroups,
  inSlices: channelGroupsInSlices,
};

/** Null while they are made, and when the view does not group qualities. */
export function useLiveGroups(enabled: boolean): ChannelGroups<LiveStream> | null {
  const liveStreams = appStore((s) => s.liveStreams);
  const liveCategories = appStore((s) => s.liveCategories);
  return useVersionGroups(
    LIVE_GROUPS,
    enabled && liveStreams.length > 0 ? liveStreams : null,
    liveCategories,
  );
}
