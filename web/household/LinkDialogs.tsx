// The household link dialogs. Without the household service they only say so and close;
// a receive never completes, so `onDone` is never called.
import { Modal } from "../app/components/Modal";
import { Button } from "../app/components/Button";
import { appStore } from "../app/state/store";
import { mainTexts } from "../i18n/main";
import { linkDialogTexts } from "./linkDialogTexts";

function UnavailableDialog({ title, onClose }: { title: string; onClose: () => void }) {
  const texts = linkDialogTexts(appStore((s) => s.locale));
  return (
    <Modal open title={title} onClose={onClose} initialFocus="[data-link-close]">
      <p className="mb-6 text-ink-soft" data-link-unavailable="">
        {texts.unavailable}
      </p>
      <div className="flex justify-end">
        <Button type="button" data-link-close="" onClick={onClose}>
          {texts.close}
        </Button>
      </div>
    </Modal>
  );
}

export interface LinkReceiveDialogProps {
  onClose: () => void;
  /** Called once a join has completed; the subscriptions received are then in the state. */
  onDone: () => void;
}

export function LinkReceiveDialog({ onClose }: LinkReceiveDialogProps) {
  const locale = appStore((s) => s.locale);
  return <UnavailableDialog title={mainTexts(locale).linkReceiveTitle} onClose={onClose} />;
}

export interface LinkSendDialogProps {
  onClose: () => void;
}

export function LinkSendDialog({ onClose }: LinkSendDialogProps) {
  const locale = appStore((s) => s.locale);
  return <UnavailableDialog title={mainTexts(locale).linkSendTitle} onClose={onClose} />;
}
