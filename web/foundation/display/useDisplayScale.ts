// Keeps the root font size in step with the window and the display density.
import { useLayoutEffect } from "react";
import { appStore } from "../state/store";
import { compactDensityAllowed, displayRootFontSize, validDisplayDensity } from "./displayScale";

/** Fired on the window after every root font size update; grids re-measure on it. */
export const TV_SCALE_CHANGE_EVENT = "tv-scale-change";

function applyDisplayScale(density: unknown): number {
  const valid = validDisplayDensity(density, compactDensityAllowed());
  const px = displayRootFontSize(window.innerWidth, window.innerHeight, valid);
  document.documentElement.style.fontSize = `${px}px`;
  window.dispatchEvent(new Event(TV_SCALE_CHANGE_EVENT));
  return px;
}

/** Hook of the application root; a layout effect, so the first frame is already at scale. */
export function useDisplayScale(): void {
  const density = appStore((s) => s.displayDensity);
  useLayoutEffect(() => {
    applyDisplayScale(density);
    const onResize = () => applyDisplayScale(density);
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, [density]);
}
