// A bare page for the browser checks of the player screen: the root's player places (screen,
// notices, still-watching question), a live preview slot, and a lone next-episode card.
// ?url=…&kind=film|replay|live[&hours=2][&prompt=1][&base=…]
import { createRoot } from "react-dom/client";
import "../../../foundation/index.css";
import { PlayerNoticesSlot, PlayerScreenSlot } from "../../root/PlayerSlots";
import { setPlayer, setStillWatchingHours } from "../../state/actions";
import { appStore } from "../../state/store";
import { patchLoadState } from "../../../catalog/pipeline/catalogLoadStore";
import { subscription } from "../../../catalog/testing/records";
import type { StillWatchingHours } from "../../../foundation/state/types";
import { NextEpisodePrompt } from "../../../player/NextEpisodePrompt";
import { StillWatchingDialog } from "../../../player/StillWatchingDialog";
import { LIVE_PREVIEW_SLOT } from "../../../player/startLiveChannel";

const query = new URLSearchParams(location.search);
const kind = query.get("kind") ?? "film";

appStore.setState({
  locale: "en",
  profiles: [subscription("a", { baseUrl: query.get("base") ?? "http://127.0.0.1:1" })],
  activeProfileId: "a",
  source: "xtream",
});
setStillWatchingHours(Number(query.get("hours") ?? 0) as StillWatchingHours);
// The page has no catalogue, and none to read: the film's options stay the picture format.
for (const kind of ["movies", "series"] as const) patchLoadState(kind, { loadedAt: Date.now() });
const now = Math.floor(Date.now() / 1000);
// A replay's channel has the hour before it in its guide: a previous programme to offer.
if (kind === "replay")
  appStore.setState({
    epgData: {
      "12": {
        channel_id: "12",
        events: [
          {
            id: "before",
            title: "Morning",
            description: "",
            start_timestamp: now - 10800,
            stop_timestamp: now - 7200,
          },
        ],
      },
    },
  });
setPlayer({
  url: query.get("url") ?? "",
  title: kind === "film" ? "Test film" : "Test channel",
  ...(kind === "film" ? { movieId: 7 } : { channelId: 12 }),
  ...(kind === "replay"
    ? { replay: { title: "News", start: now - 7200, stop: now - 3600, offset: 0 } }
    : {}),
  sessionId: "page-session",
  mode: "integrated",
  isLoading: true,
});

const played = { next: 0 };
Object.assign(window, {
  zibPlayer: () => appStore.getState().player,
  zibNextPlayed: () => played.next,
});

function Page() {
  const minimised = appStore((s) => s.player.minimized === true);
  return (
    <>
      {minimised && <div id={LIVE_PREVIEW_SLOT} data-live-preview="" className="h-40 w-72" />}
      <PlayerNoticesSlot />
      <PlayerScreenSlot />
      <StillWatchingDialog />
      {query.get("prompt") === "1" && (
        <NextEpisodePrompt
          title="Show · S1 E2 · Second"
          onPlay={() => played.next++}
          onClose={() => {}}
        />
      )}
    </>
  );
}

const root = document.createElement("div");
document.body.append(root);
createRoot(root).render(<Page />);
