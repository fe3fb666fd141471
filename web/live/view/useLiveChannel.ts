// What the live view knows of the playing channel: its variants, whether it has catch-up,
// whether it is a favourite and which quality it plays.
import { useMemo } from "react";
import { useShallow } from "zustand/react/shallow";
import { appStore } from "../../household/state/store";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import {
  channelById,
  channelVariants,
  groupQualitiesEnabled,
  variantLabel,
} from "../../catalog/channelVariants";
import type { LiveStream } from "../../catalog/types";
import { mainTexts } from "../../i18n/main";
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
  return useMemo(() => {
    const live = {
      liveStreams: s.liveStreams,
      liveCategories: s.liveCategories,
      groupQualities: s.groupQualities,
    };
    const channel = channelById(s.channelId, s.liveStreams);
    const variants = channel ? channelVariants(channel, live) : [];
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
  }, [s]);
}
