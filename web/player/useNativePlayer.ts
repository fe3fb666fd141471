// The Android player plugin as a hook: one session per address and session identifier, torn
// down before the next one starts; the picture mode follows the setting.
import { useEffect, useMemo, useRef, useState } from "react";
import { appStore } from "../household/state/store";
import { NativeSession } from "./native/nativeSession";
import { nativePlayer, queueNativeCall } from "../foundation/native/nativePlayer";
import {
  changesView,
  initialEngineView,
  sessionOperations,
  type PlayerController,
} from "./playerController";

export function useNativePlayer(url: string, sessionId: string): PlayerController {
  const videoRef = useRef<HTMLVideoElement | null>(null);
  const sessionRef = useRef<NativeSession | null>(null);
  const [view, setView] = useState(() => ({ ...initialEngineView(), volume: 1 }));
  const pictureMode = appStore((s) => s.pictureMode);

  useEffect(() => {
    void queueNativeCall(() => nativePlayer.setResizeMode(pictureMode));
  }, [pictureMode]);

  useEffect(() => {
    const session = new NativeSession(url, sessionId, {
      show: (patch) => setView((v) => (changesView(v, patch) ? { ...v, ...patch } : v)),
      video: () => videoRef.current,
    });
    sessionRef.current = session;
    session.start();
    return () => {
      session.teardown();
      if (sessionRef.current === session) sessionRef.current = null;
    };
  }, [url, sessionId]);

  const operations = useMemo(() => sessionOperations(() => sessionRef.current), []);
  return { ...view, ...operations, videoRef };
}
