// The element the video lives in: the screen's own slot, or the live page's preview while
// minimised. Moving the host keeps the element, so playback runs on without a new start.
import { useEffect, useLayoutEffect, useState, type RefObject } from "react";
import { LIVE_PREVIEW_SLOT } from "../startLiveChannel";
import { appStore } from "../../household/state/store";

export function useVideoHost(slot: RefObject<HTMLElement | null>, minimised: boolean): HTMLElement {
  const [host] = useState(() => {
    const element = document.createElement("div");
    element.className = "h-full w-full";
    element.setAttribute("data-video-host", "");
    return element;
  });

  useLayoutEffect(() => {
    const place = () => {
      const target = minimised ? document.getElementById(LIVE_PREVIEW_SLOT) : slot.current;
      if (target && host.parentElement !== target) {
        const video = host.querySelector("video");
        const playing = !!video && !video.paused;
        target.append(host);
        // Some engines pause an element that leaves its place, even for a move.
        if (playing && video.paused) void video.play().catch(() => {});
      }
      return !!target;
    };
    if (place() || !minimised) return;
    // The live page may draw its preview slot a frame later; without one, nothing plays unseen.
    const frame = requestAnimationFrame(() => {
      if (!place()) appStore.getState().stopPlayback();
    });
    return () => cancelAnimationFrame(frame);
  }, [host, minimised, slot]);

  useEffect(() => () => host.remove(), [host]);
  return host;
}
