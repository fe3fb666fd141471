// The active viewer's round avatar button: in the menu it opens who-is-watching, in the
// phone header the viewer menu.
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { useActiveViewer } from "../../household/activeViewer";
import { ViewerAvatar } from "../../household/ViewerAvatar";
import { defaultMainViewer, displayViewerName } from "../../household/viewers";
import { openWhoIsWatching } from "../../household/whoIsWatchingStore";

function useViewerName() {
  const viewer = useActiveViewer() ?? defaultMainViewer();
  const main = mainTexts(appStore((s) => s.locale));
  return { viewer, name: displayViewerName(viewer, main.viewerMe), main };
}

export function MenuViewerButton() {
  const { viewer, name, main } = useViewerName();
  const label = `${main.viewerSwitch} (${name})`;
  return (
    <button
      type="button"
      className="tv-avatar shrink-0"
      aria-label={label}
      title={label}
      onClick={() => openWhoIsWatching()}
    >
      <ViewerAvatar viewer={viewer} size="sm" badge={false} round />
    </button>
  );
}

export function HeaderViewerButton({ onOpen }: { onOpen: () => void }) {
  const { viewer, name, main } = useViewerName();
  const settings = baseTexts(appStore((s) => s.locale)).nav.settings;
  return (
    <button
      type="button"
      className="tv-avatar shrink-0"
      aria-haspopup="dialog"
      aria-label={`${name} · ${main.viewerSwitch}, ${settings}`}
      onClick={onOpen}
    >
      <ViewerAvatar viewer={viewer} size="sm" badge={false} round />
    </button>
  );
}
