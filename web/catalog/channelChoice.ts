// The variant of a channel the user switched to last; kept for the run only.

import type { ChannelShape, LiveSource } from "./catalogShapes";
import { variantCount } from "./channelRows";
import { channelGroupKey, channelVariants, groupQualitiesEnabled } from "./channelVariants";

const rememberedVariants = new Map<string, number>();

/** Called by the player when the user switches variant. */
export function rememberVariant(
  channel: ChannelShape,
  live: Pick<LiveSource, "liveCategories">,
): void {
  rememberedVariants.set(channelGroupKey(channel, live.liveCategories), channel.stream_id);
}

/** The variant a row plays: the remembered one of its group, else the row's own channel. */
export function preferredVariant<C extends ChannelShape>(
  channel: C,
  rows: readonly C[],
  live: LiveSource<C>,
): C {
  // A group's key reads the category index: nothing to look up before any switch.
  if (rememberedVariants.size === 0) return channel;
  const remembered = rememberedVariants.get(channelGroupKey(channel, live.liveCategories));
  if (remembered === undefined || remembered === channel.stream_id) return channel;
  if (!groupQualitiesEnabled(live) || variantCount(rows, channel) < 2) return channel;
  return channelVariants(channel, live).find((c) => c.stream_id === remembered) ?? channel;
}
