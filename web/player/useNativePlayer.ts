// Stand-in: the Android player plugin's engine; until it exists the web engine plays there too.
import type { PlayerController } from "./playerController";
import { useWebPlayer } from "./useWebPlayer";

/** Stand-in: the Android engine, same shape as the web engine. */
export function useNativePlayer(url: string, sessionId: string): PlayerController {
  return useWebPlayer(url, sessionId);
}
