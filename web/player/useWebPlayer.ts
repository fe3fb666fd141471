// The web engine as a hook: one session per address and session identifier, torn down
// before the next one starts.
import { useEffect, useMemo, useRef, useState } from "react";
import { lazyEngineModules, type EngineModules } from "./engineModules";
import {
  initialEngineView,
  type EngineOperations,
  type EngineView,
  type PlayerController,
} from "./playerController";
import { WebSession } from "./webSession";

function changes(view: EngineView, patch: Partial<EngineView>): boolean {
  for (const key in patch) {
    if (!Object.is(view[key as keyof EngineView], patch[key as keyof EngineView])) return true;
  }
  return false;
}

export function useWebPlayer(
  url: string,
  sessionId: string,
  modules: EngineModules = lazyEngineModules,
): PlayerController {
  const videoRef = useRef<HTMLVideoElement | null>(null);
  const sessionRef = useRef<WebSession | null>(null);
  const [view, setView] = useState(initialEngineView);

  useEffect(() => {
    const element = videoRef.current;
    if (!element) return;
    const session = new WebSession(element, url, sessionId, {
      modules,
      show: (patch) => setView((v) => (changes(v, patch) ? { ...v, ...patch } : v)),
    });
    sessionRef.current = session;
    session.start();
    return () => {
      session.teardown();
      if (sessionRef.current === session) sessionRef.current = null;
    };
  }, [url, sessionId, modules]);

  const operations = useMemo<EngineOperations>(() => {
    const s = () => sessionRef.current;
    return {
      toggle: () => s()?.toggle(),
      seek: (delta) => s()?.seek(delta),
      seekTo: (t) => s()?.seekTo(t),
      selectAudio: (i) => s()?.selectAudio(i),
      selectSubtitles: (i) => s()?.selectSubtitles(i),
      cycleQuality: () => s()?.cycleQuality(),
      changeVolume: (v) => s()?.changeVolume(v),
      toggleMute: () => s()?.toggleMute(),
      restart: () => s()?.restart() ?? false,
    };
  }, []);

  return { ...view, ...operations, videoRef };
}
