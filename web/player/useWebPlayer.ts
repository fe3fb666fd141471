// The web engine as a hook: one session per address and session identifier, torn down
// before the next one starts.
import { useEffect, useMemo, useRef, useState } from "react";
import { lazyEngineModules, type EngineModules } from "./engineModules";
import {
  changesView,
  initialEngineView,
  sessionOperations,
  type PlayerController,
} from "./playerController";
import { WebSession } from "./webSession";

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
      show: (patch) => setView((v) => (changesView(v, patch) ? { ...v, ...patch } : v)),
    });
    sessionRef.current = session;
    session.start();
    return () => {
      session.teardown();
      if (sessionRef.current === session) sessionRef.current = null;
    };
  }, [url, sessionId, modules]);

  const operations = useMemo(() => sessionOperations(() => sessionRef.current), []);

  return { ...view, ...operations, videoRef };
}
