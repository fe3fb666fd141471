// The quality choice of the tracks panel in the live view: every variant of the channel.
import { useMemo } from "react";
import { appStore } from "../../app/state/store";
import { mainTexts } from "../../i18n";
import type { TrackChoice } from "../screen/TracksPanel";
import { switchVariant } from "../zapping";
import { useLiveChannel } from "./useLiveChannel";

export interface LiveOptions {
  choice: TrackChoice | undefined;
  optionsTitle: string;
}

export function useLiveOptions(onDone: () => void): LiveOptions {
  const { choice, variants } = useLiveChannel();
  const t = mainTexts(appStore((s) => s.locale));
  return useMemo(
    () => ({
      choice:
        choice.length > 0
          ? {
              title: t.optionsQuality,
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
      optionsTitle: variants.length > 1 ? t.optionsQuality : t.picture,
    }),
    [choice, variants, t, onDone],
  );
}
