// The quality choice of the tracks panel in the live view: every variant of the channel.
import { useMemo } from "react";
import { appStore } from "../../household/state/store";
import { mainTexts } from "../../i18n/main";
import { playerVersionTexts } from "../../library/versions/versionTexts";
import type { TrackChoice } from "../../player/screen/TracksPanel";
import { switchVariant } from "../../player/zapping";
import { useLiveChannel } from "./useLiveChannel";

interface LiveOptions {
  choice: TrackChoice | undefined;
  optionsTitle: string;
}

export function useLiveOptions(onDone: () => void): LiveOptions {
  const { choice, variants } = useLiveChannel();
  const locale = appStore((s) => s.locale);
  const t = mainTexts(locale);
  const quality = playerVersionTexts[locale].quality;
  return useMemo(
    () => ({
      choice:
        choice.length > 0
          ? {
              title: quality,
              items: choice.map((item) => ({
                label: item.label,
                checked: item.checked,
                pick: () => {
                  onDone();
                  if (!item.checked) switchVariant(item.channel);
                },
              })),
            }
          : undefined,
      optionsTitle: variants.length > 1 ? quality : t.picture,
    }),
    [choice, variants, t, quality, onDone],
  );
}
