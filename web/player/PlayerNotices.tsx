// Playback notices while mpv plays, or an error without an address.
// Stand-in: the error text, if any.
import { appStore } from "../app/state/store";

export function PlayerNotices() {
  const error = appStore((s) => s.player.error);
  if (!error) return null;
  return (
    <div role="status" className="px-4 py-2" data-player-notices="">
      {error}
    </div>
  );
}
