// What the player shows outside its screen: the next episode after one ended in mpv, else
// the toast with the notice or error.
import { appStore } from "../state/store";
import { stopPlayback } from "../state/actions";
import { NextEpisodePrompt } from "../../player/NextEpisodePrompt";
import { NoticeOverlay } from "../../player/NoticeOverlay";
import { nextEpisodeTitle, playNextEpisode } from "../../library/episodes/playlist";

export function PlayerNotices() {
  const ended = appStore((s) => s.player.ended === true);
  // Read on every render: the playlist is not part of the central state.
  const next = ended ? nextEpisodeTitle() : "";
  if (ended && next)
    return (
      <div className="pointer-events-none fixed inset-0 z-40" data-player-notices="next">
        <NextEpisodePrompt
          title={next}
          onPlay={() => void playNextEpisode()}
          onClose={stopPlayback}
        />
      </div>
    );
  return (
    <div className="contents" data-player-notices="">
      <NoticeOverlay />
    </div>
  );
}
