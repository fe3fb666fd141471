// The engine of this build: the Android player plugin there, the web engine everywhere else.
import { isAndroidShell } from "../foundation/native/environment";
import type { PlayerController } from "./playerController";
import { useNativePlayer } from "./useNativePlayer";
import { useWebPlayer } from "./useWebPlayer";

/** Fixed when the module loads, so the hooks behind it never change between renders. */
export const usePlayerEngine: (url: string, sessionId: string) => PlayerController = isAndroidShell
  ? useNativePlayer
  : (url, sessionId) => useWebPlayer(url, sessionId);
