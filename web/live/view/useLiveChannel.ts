// What the live view knows of the playing channel: its variants, whether it has catch-up,
// whether it is a favourite and which quality it plays.
import { useEffect, useMemo, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { appStore } from "../../household/state/store";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import {
  channelById,
  channelVariants,
  channelVariantsKnown,
  groupQualitiesEnabled,
  variantLabel,
} from "../../catalog/channelVariants";
import type { LiveStream } from "../../catalog/types";
import { mainTexts } from "../../i18n/main";
import { afterPaint } from "../../foundation/display/afterPaint";
import { qualityItems, type QualityItem } from "./liveRules";

interface LiveChannel {
  channel: LiveStream | undefined;
  variants: readonly LiveStream[];
  catchUp: boolean;
  favourite: boolean;
  /** The playing variant's label when the quality choice applies, else null. */
  quality: string | null;
  /** The quality choice's items, empty when there is one variant or the playing one is not among them. */
  choice: QualityItem[];
}

export function useLiveChannel(): LiveChannel {
  const s = appStore(
    useShallow((st) => ({
      channelId: st.player.channelId,
      replay: st.player.replay !== undefined,
      liveStreams: st.liveStreams,
      liveCategories: st.liveCategories,
      groupQualities: st.groupQualities,
      favorites: st.favorites,
      locale: st.locale,
    })),
  );
  // A channel's first variants read its whole category's names (tens of ms at full size):
  // they follow the frame that shows the channel, unless they are known already.
  const [readyFor, setReadyFor] = useState<number | undefined>(undefined);
  useEffect(() => {
    const id = s.channelId;
    // A late answer for an earlier channel matches no channel shown and changes nothing.
    if (id !== undefined) afterPaint(() => setReadyFor(id));
  }, [s.channelId]);
  return useMemo(() => {
    const live = {
      liveStreams: s.liveStreams,
      liveCategories: s.liveCategories,
      groupQualities: s.groupQualities,
    };
    const channel = channelById(s.channelId, s.liveStreams);
    const ready =
      channel !== undefined && (readyFor === s.channelId || channelVariantsKnown(channel, live));
    const variants = channel ? (ready ? channelVariants(channel, live) : [channel]) : [];
    const fallback = mainTexts(s.locale).qualityStandard;
    const among = variants.length > 1 && variants.some((v) => v.stream_id === s.channelId);
    const choice = among
      ? qualityItems(
          variants,
          s.channelId,
          (c) => variantLabel(c, fallback),
          categoryDisplayNames(s.liveCategories),
        )
      : [];
    return {
      channel,
      variants,
      catchUp: Number(channel?.tv_archive) > 0,
      favourite: s.channelId !== undefined && s.favorites.includes(s.channelId),
      quality:
        channel && among && !s.replay && groupQualitiesEnabled(live)
          ? variantLabel(channel, fallback)
          : null,
      choice,
    };
  }, [s, readyFor]);
}
