// Full screen of the window (inside the program) or of the page (in a browser).
import { useEffect, useMemo, useSyncExternalStore } from "react";
import {
  clearFullscreenError,
  exitFullscreen,
  fullscreenState,
  subscribeFullscreen,
  toggleFullscreen,
  watchFullscreen,
} from "./fullscreen";

export interface FullscreenControl {
  fullscreen: boolean;
  busy: boolean;
  error: boolean;
  toggle(): void;
  exit(): void;
  clearError(): void;
}

export function useFullscreen(): FullscreenControl {
  const state = useSyncExternalStore(subscribeFullscreen, fullscreenState, fullscreenState);
  useEffect(() => watchFullscreen(), []);
  return useMemo(
    () => ({
      ...state,
      toggle: toggleFullscreen,
      exit: exitFullscreen,
      clearError: clearFullscreenError,
    }),
    [state],
  );
}
