// A bare page for the browser checks of the web engine: one item in the player record,
// the player screen's slot, and the central state on window for the test to read.
// ?url=…&kind=live|film|replay[&resumeAt=…][&base=…][&shell=1]
import { createRoot } from "react-dom/client";
import { installFakeShell } from "../../../foundation/native/testing/fakeShell";
import { setPlayer } from "../../state/actions";
import { appStore } from "../../state/store";
import { subscription } from "../../../catalog/testing/records";
import { PlayerScreenSlot } from "../../root/PlayerSlots";

const query = new URLSearchParams(location.search);
const url = query.get("url") ?? "";
const kind = query.get("kind") ?? "live";
const shell = query.get("shell") === "1" ? installFakeShell({ platform: "linux" }) : null;
const base = query.get("base") ?? "http://127.0.0.1:1";

appStore.setState({
  locale: "en",
  profiles: [subscription("a", { baseUrl: base })],
  activeProfileId: "a",
  source: "xtream",
});
const resumeAt = query.get("resumeAt");
let sessions = 0;
/** Puts an item into the player record as a new session: the start, and each zap after it. */
function openItem(address: string, itemKind: string, id = 12) {
  Object.assign(window, { zibOpenedAt: performance.now() });
  setPlayer({
    url: address,
    title: "Test",
    ...(itemKind === "film" ? { movieId: id, channelId: undefined } : { channelId: id }),
    ...(itemKind === "replay"
      ? { replay: { title: "News", start: 1_700_000_000, stop: 1_700_003_600, offset: 0 } }
      : {}),
    ...(resumeAt ? { resumeAt: Number(resumeAt) } : {}),
    sessionId: `page-session${sessions++ || ""}`,
    mode: "integrated",
    isLoading: true,
    isPlaying: false,
    error: null,
  });
}
openItem(url, kind);

Object.assign(window, {
  zibPlayer: () => appStore.getState().player,
  zibResume: () => appStore.getState().resumePositions,
  zibMpvStarts: () => shell?.callsTo("play_with_mpv").length ?? 0,
  zibMpvCalls: () => shell?.callsTo("play_with_mpv") ?? [],
  zibOpen: openItem,
});

const root = document.createElement("div");
document.body.append(root);
createRoot(root).render(<PlayerScreenSlot />);
