// The phone header's viewer menu: switch viewer, or open the settings.
import { Settings, Users } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { Modal } from "../../foundation/components/Modal";
import { setView } from "../state/actions";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { useActiveViewer } from "../../household/activeViewer";
import { ViewerAvatar } from "../../household/ViewerAvatar";
import { defaultMainViewer, displayViewerName } from "../../household/viewers";
import { openWhoIsWatching } from "../../household/whoIsWatchingStore";

export function ViewerMenu({ onClose }: { onClose: () => void }) {
  const locale = appStore((s) => s.locale);
  const main = mainTexts(locale);
  const settings = baseTexts(locale).nav.settings;
  const viewer = useActiveViewer() ?? defaultMainViewer();
  const name = displayViewerName(viewer, main.viewerMe);
  return (
    <Modal open label={name} onClose={onClose} className="max-w-sm">
      <div className="mb-6 flex items-center gap-3 pr-12">
        <ViewerAvatar viewer={viewer} size="sm" badge={false} round />
        <span className="truncate text-lg font-semibold">{name}</span>
      </div>
      <div className="flex flex-col gap-2">
        <Button
          variant="secondary"
          className="justify-start"
          onClick={() => {
            onClose();
            openWhoIsWatching();
          }}
        >
          <Users aria-hidden="true" className="h-5 w-5" />
          {main.viewerSwitch}
        </Button>
        <Button
          variant="secondary"
          className="justify-start"
          onClick={() => {
            onClose();
            setView("settings");
          }}
        >
          <Settings aria-hidden="true" className="h-5 w-5" />
          {settings}
        </Button>
      </div>
    </Modal>
  );
}
