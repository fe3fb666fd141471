// The content pane's scroll: remembered per category, and moved so that the focused
// element's section stays in view (also after a change of scale moved everything).
import { useCallback, useEffect, useLayoutEffect, type FocusEvent, type RefObject } from "react";
import {
  getFocusMemory,
  screenMemoryKey,
  setFocusMemory,
} from "../../foundation/navigation/focusMemory";
import { TV_SCALE_CHANGE_EVENT } from "../../foundation/navigation/grid/useGridMetrics";
import type { SettingsCategory } from "./categories";
import { sectionScrollDelta } from "./sectionScroll";

const scrollKey = (category: SettingsCategory) => screenMemoryKey(`settings-scroll:${category}`);

function keepInView(pane: HTMLElement, element: Element): void {
  const section = element.closest("section");
  if (!section || !pane.contains(section)) return;
  const delta = sectionScrollDelta(
    pane.getBoundingClientRect(),
    section.getBoundingClientRect(),
    element.getBoundingClientRect(),
  );
  if (delta !== 0) pane.scrollTop += delta;
}

export function usePaneScroll(
  pane: RefObject<HTMLElement | null>,
  category: SettingsCategory,
  shown: boolean,
) {
  useLayoutEffect(() => {
    if (pane.current && shown) pane.current.scrollTop = getFocusMemory(scrollKey(category)).top;
  }, [pane, category, shown]);

  useEffect(() => {
    const onScale = () => {
      const active = document.activeElement;
      if (pane.current && active && pane.current.contains(active)) keepInView(pane.current, active);
    };
    window.addEventListener(TV_SCALE_CHANGE_EVENT, onScale);
    return () => window.removeEventListener(TV_SCALE_CHANGE_EVENT, onScale);
  }, [pane]);

  const onScroll = useCallback(() => {
    if (pane.current) setFocusMemory(scrollKey(category), { top: pane.current.scrollTop });
  }, [pane, category]);

  const onFocus = useCallback(
    (event: FocusEvent<HTMLElement>) => {
      if (pane.current && event.target instanceof Element) keepInView(pane.current, event.target);
    },
    [pane],
  );

  return { onScroll, onFocus };
}
