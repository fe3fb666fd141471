// The integrated player screen.
// Stand-in: the engine's video element, full window, with the element's own controls;
// Back stops playback. The state of the engine is on data attributes for tests.
import { Modal } from "../app/components/Modal";
import { stopPlayback } from "../app/state/actions";
import { appStore } from "../app/state/store";
import { usePlayerEngine } from "./usePlayerEngine";

export interface PlayerScreenProps {
  url: string;
  sessionId: string;
}

export function PlayerScreen({ url, sessionId }: PlayerScreenProps) {
  const title = appStore((s) => s.player.title);
  const player = usePlayerEngine(url, sessionId);
  return (
    <Modal
      open
      bare
      player
      label={title}
      onClose={stopPlayback}
      className="h-screen w-screen bg-black"
    >
      <video
        ref={player.videoRef}
        controls
        playsInline
        className="h-full w-full object-contain"
        data-player-video=""
        data-url={url}
        data-waiting={player.waiting}
        data-duration={player.duration}
        data-reconnecting={player.reconnecting}
        data-blocked={player.blocked}
        data-audio-missing={player.audioMissing}
        data-qualities={player.qualities.join("|")}
        data-audio-tracks={player.audioTracks.join("|")}
        data-subtitle-tracks={player.subtitleTracks.join("|")}
        data-diagnostic={player.diagnostic}
      />
    </Modal>
  );
}
