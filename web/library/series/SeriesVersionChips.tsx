// The chip row of a series' versions. Picking a chip keeps the focus on the page's primary
// action while the actions change with the new version.
import { useLayoutEffect, useRef } from "react";
import { Check } from "lucide-react";
import { appStore } from "../../household/state/store";
import { versionTextsFor } from "../../catalog/versionLabels";
import { shortTexts } from "../../foundation/time/shortTexts";
import { fillText } from "../../i18n/fill";
import type { SeriesVersions } from "./useSeriesVersions";

const PRIMARY = "[data-media-primary]";

interface Held {
  page: Element;
  element: HTMLElement;
}

/** After every render while a pick is held: the primary action keeps the focus. */
export function usePrimaryFocusHold() {
  const held = useRef<Held | null>(null);
  useLayoutEffect(() => {
    const hold = held.current;
    if (!hold) return;
    const focused = document.activeElement;
    if (focused && focused !== document.body && focused !== hold.element) {
      held.current = null;
      return;
    }
    const primary = hold.page.querySelector<HTMLElement>(PRIMARY);
    if (!primary) return;
    if (document.activeElement !== primary) primary.focus({ preventScroll: true });
    held.current = { page: hold.page, element: primary };
  });
  return (from: Element) => {
    const page = from.closest("dialog") ?? document.body;
    const primary = page.querySelector<HTMLElement>(PRIMARY);
    if (!primary) return;
    primary.focus({ preventScroll: true });
    held.current = { page, element: primary };
  };
}

export function SeriesVersionChips({
  versions,
  hold,
}: {
  versions: SeriesVersions;
  hold: (from: Element) => void;
}) {
  const locale = appStore((s) => s.locale);
  if (versions.shown.length < 2) return null;
  const title = versionTextsFor(locale).title;
  return (
    <div role="group" aria-label={title} data-version-chips="" className="flex flex-wrap gap-2">
      <span className="self-center text-sm text-ink-soft">
        {fillText(shortTexts(locale).versions, { n: versions.shown.length })}
      </span>
      {versions.shown.map((version, i) => {
        const chosen = version === versions.chosen;
        return (
          <button
            key={`${version.series.series_id}|${version.series.category_id ?? ""}`}
            type="button"
            aria-pressed={chosen}
            data-version-chip={version.series.series_id}
            className="g-fill g-choice flex items-center gap-1 rounded-full bg-ink/10 px-4 py-1.5 text-ink"
            onClick={(event) => {
              hold(event.currentTarget);
              versions.pick(version);
            }}
          >
            {chosen ? <Check aria-hidden="true" className="h-4 w-4" /> : null}
            {versions.labels[i]}
          </button>
        );
      })}
    </div>
  );
}
