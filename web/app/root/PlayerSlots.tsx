// The player's places in the root: the notices and the integrated screen.
import { useShallow } from "zustand/react/shallow";
import { appStore } from "../state/store";
import { PlayerNotices } from "../player/PlayerNotices";
import { PlayerScreen } from "../player/PlayerScreen";

export function PlayerNoticesSlot() {
  const { shown, state } = appStore(
    useShallow((s) => ({
      shown: s.player.mode === "external" || (!s.player.url && !!s.player.error),
      state: s.player.isPlaying ? "playing" : s.player.isLoading ? "loading" : "idle",
    })),
  );
  if (!shown) return null;
  // The slot takes no room of its own; it says what mpv is doing.
  return (
    <div className="contents" data-external-player={state}>
      <PlayerNotices />
    </div>
  );
}

export function PlayerScreenSlot() {
  const { mode, url, embeddedUrl, sessionId } = appStore(
    useShallow((s) => ({
      mode: s.player.mode,
      url: s.player.url,
      embeddedUrl: s.player.embeddedUrl,
      sessionId: s.player.sessionId,
    })),
  );
  if (mode !== "integrated" || !url || !sessionId) return null;
  return <PlayerScreen key={sessionId} url={embeddedUrl || url} sessionId={sessionId} />;
}
