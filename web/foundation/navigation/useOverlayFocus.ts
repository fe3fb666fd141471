// For an overlay that is no dialog (a panel, a toast with buttons): notes what opened it, and
// when it goes with the focus inside, or with nothing focused, gives focus back that way.
import { useLayoutEffect, type RefObject } from "react";
import { activeElement } from "./focusables";
import { noteOpening, returnFocus } from "./openings";
import { focusIsLost } from "./topLayer";

/** The element under `ref` must carry the overlay attribute (`data-overlay`). */
export function useOverlayFocus(ref: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const overlay = ref.current;
    if (!overlay) return;
    const opening = noteOpening(overlay);
    return () => {
      // Still in the document here: whether it held the focus is known only now.
      const active = activeElement();
      const held = !active || overlay.contains(active);
      // Once it is gone, unless something else took the focus meanwhile.
      queueMicrotask(() => {
        if (held && focusIsLost()) returnFocus(opening);
      });
    };
  }, [ref]);
}
