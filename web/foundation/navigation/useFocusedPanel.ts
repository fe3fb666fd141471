// Which side panel has focus, for the workspace layout that slides the panels.
// A focus change made by a pointer press waits for the release, so a panel never
// slides away under the pointer.
import { useEffect, useState } from "react";
import { appStore } from "../state/store";
import { regionOf, type TvRegion } from "./regions";

type FocusedPanel = "menu" | "categories" | "none";

export const tvPanelsMovedEvent = "tv-panels-moved";

export function panelOfRegion(region: TvRegion | undefined, view: string): FocusedPanel {
  if (region === "menu" || region === "categories") return region;
  if (region) return "none";
  return view === "home" ? "none" : "menu";
}

export function useFocusedPanel(): FocusedPanel {
  const view = appStore((s) => s.view);
  const [region, setRegion] = useState<TvRegion | undefined>();

  useEffect(() => {
    let pressed = false;
    let held: TvRegion | undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const applyHeld = () => {
      if (held) setRegion(held);
      held = undefined;
    };
    const onFocusIn = (event: FocusEvent) => {
      const name = regionOf(event.target);
      if (!name) return;
      if (pressed) held = name;
      else setRegion(name);
    };
    const onPointerDown = () => {
      pressed = true;
    };
    const onPointerUp = () => {
      pressed = false;
      clearTimeout(timer);
      timer = setTimeout(applyHeld, 0);
    };
    const onKeyDown = () => applyHeld();
    document.addEventListener("focusin", onFocusIn);
    document.addEventListener("pointerdown", onPointerDown, true);
    document.addEventListener("pointerup", onPointerUp, true);
    document.addEventListener("pointercancel", onPointerUp, true);
    document.addEventListener("keydown", onKeyDown, true);
    return () => {
      clearTimeout(timer);
      document.removeEventListener("focusin", onFocusIn);
      document.removeEventListener("pointerdown", onPointerDown, true);
      document.removeEventListener("pointerup", onPointerUp, true);
      document.removeEventListener("pointercancel", onPointerUp, true);
      document.removeEventListener("keydown", onKeyDown, true);
    };
  }, []);

  const panel = panelOfRegion(region, view);
  useEffect(() => {
    const frame = requestAnimationFrame(() => window.dispatchEvent(new Event(tvPanelsMovedEvent)));
    return () => cancelAnimationFrame(frame);
  }, [panel]);
  return panel;
}
