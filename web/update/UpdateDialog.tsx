// Offers the newer version over every screen, never over a playing stream unless its own
// download runs. Closing it puts that version off, as "Later" does.
import { Download } from "lucide-react";
import { Button } from "../foundation/components/Button";
import { Modal } from "../foundation/components/Modal";
import { appStore } from "../household/state/store";
import { mainText, mainTexts } from "../i18n/main";
import { ReleaseNotes } from "./ReleaseNotes";
import { installAvailableUpdate } from "./updateActions";
import { UpdateProgress } from "./UpdateProgress";
import { updateStore } from "./updateStore";

function putOff(): void {
  const { available, progress } = updateStore.getState();
  // A run cannot be put off: both buttons are disabled meanwhile.
  if (!available || progress !== null) return;
  updateStore.setState({ later: available.version, error: "" });
}

export function UpdateDialog() {
  const locale = appStore((s) => s.locale);
  const playing = appStore((s) => s.player.url !== null);
  const available = updateStore((s) => s.available);
  const later = updateStore((s) => s.later);
  // Whether a run goes, not how far: only the bar follows each step.
  const running = updateStore((s) => s.progress !== null);
  const error = updateStore((s) => s.error);
  if (!available || later === available.version) return null;
  if (playing && !running) return null;
  const t = mainTexts(locale);
  return (
    <Modal
      open
      onClose={putOff}
      title={mainText(locale, "updateTitle", { version: available.version })}
      initialFocus="[data-update-install]"
    >
      <div className="flex flex-col gap-4" data-update-dialog="">
        <ReleaseNotes text={available.notes[locale] ?? ""} />
        <UpdateProgress />
        <div className="flex flex-wrap gap-3">
          <Button
            type="button"
            data-update-install=""
            disabled={running}
            onClick={() => void installAvailableUpdate()}
          >
            <Download aria-hidden="true" className="h-5 w-5" />
            {t.updateInstall}
          </Button>
          <Button type="button" variant="outline" disabled={running} onClick={putOff}>
            {t.updateLater}
          </Button>
        </div>
        {!error && !running ? (
          <p className="text-sm text-ink-faint">
            {available.desktop ? t.updateHintDesktop : t.updateHint}
          </p>
        ) : null}
      </div>
    </Modal>
  );
}
