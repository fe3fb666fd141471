// The player screen as the Android build runs it, for the browser checks: the fake plugin is
// installed before the interface loads (the engine is chosen at load), a film plays, and the
// check can minimise the player (?kind=live) or open another dialog.
import "../../../foundation/index.css";
import { installFakePlugin } from "../../../player/testing/fakePlugin";

const plugin = installFakePlugin();

const [
  { createRoot },
  { create },
  { Modal },
  { PlayerScreenSlot },
  actions,
  store,
  fixtures,
  slot,
] = await Promise.all([
  import("react-dom/client"),
  import("zustand"),
  import("../../../foundation/components/Modal"),
  import("../../root/PlayerSlots"),
  import("../../state/actions"),
  import("../../state/store"),
  import("../../../catalog/testing/records"),
  import("../../../player/startLiveChannel"),
]);
const { appStore } = store;

appStore.setState({
  locale: "en",
  profiles: [fixtures.subscription("a")],
  activeProfileId: "a",
  source: "xtream",
});
const live = new URLSearchParams(location.search).get("kind") === "live";
actions.setPlayer({
  url: live
    ? "http://a.test:8080/live/user/secret/12.ts"
    : "http://a.test:8080/movie/user/secret/7.mp4",
  title: live ? "Test channel" : "Test film",
  ...(live ? { channelId: 12 } : { movieId: 7 }),
  sessionId: "page-session",
  mode: "integrated",
  isLoading: true,
});

const other = create(() => ({ open: false }));
Object.assign(window, {
  zibPlugin: plugin,
  zibPlayer: () => appStore.getState().player,
  zibMinimise: (minimized: boolean) => actions.setPlayer({ minimized }),
  zibOtherDialog: (open: boolean) => other.setState({ open }),
});

function Page() {
  const minimised = appStore((s) => s.player.minimized === true);
  const open = other((s) => s.open);
  return (
    <div>
      {minimised && <div id={slot.LIVE_PREVIEW_SLOT} className="h-40 w-72" />}
      <PlayerScreenSlot />
      <Modal
        open={open}
        label="Other"
        title="Other"
        onClose={() => other.setState({ open: false })}
      >
        <p data-other-dialog="">Another dialog</p>
      </Modal>
    </div>
  );
}

const root = document.createElement("div");
root.id = "root";
document.body.append(root);
createRoot(root).render(<Page />);
