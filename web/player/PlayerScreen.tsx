// The integrated player screen.
// Stand-in: the address in the page's video element, full window; Back stops playback.
import { Modal } from "../app/components/Modal";
import { stopPlayback } from "../app/state/actions";
import { appStore } from "../app/state/store";

export interface PlayerScreenProps {
  url: string;
  sessionId: string;
}

export function PlayerScreen({ url, sessionId }: PlayerScreenProps) {
  const title = appStore((s) => s.player.title);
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
        key={sessionId}
        src={url}
        autoPlay
        controls
        className="h-full w-full object-contain"
        data-player-video=""
      />
    </Modal>
  );
}
