// The short question of the list import: this address is a subscription link; add the whole
// subscription, or import only its channel list?
import { Button } from "../../foundation/components/Button";
import { Modal } from "../../foundation/components/Modal";
import { appStore } from "../state/store";
import { hasOtherDevices, syncStore } from "../../household/syncStore";
import { subscriptionLinkTexts } from "./subscriptionLinkTexts";

interface SubscriptionLinkDialogProps {
  onYes: () => void;
  /** Without it the "list only" answer is not offered. */
  onNo?: () => void;
  onClose: () => void;
}

export function SubscriptionLinkDialog({ onYes, onNo, onClose }: SubscriptionLinkDialogProps) {
  const texts = subscriptionLinkTexts(appStore((s) => s.locale));
  const shared = syncStore((s) => hasOtherDevices(s.config));
  return (
    <Modal open title={texts.title} onClose={onClose} initialFocus="[data-link-yes]">
      <p className="mb-6" data-link-question="">
        {shared ? `${texts.question} ${texts.shared}` : texts.question}
      </p>
      <div className="flex flex-wrap gap-3">
        <Button type="button" data-link-yes="" onClick={onYes}>
          {texts.yes}
        </Button>
        {onNo ? (
          <Button type="button" variant="outline" data-link-no="" onClick={onNo}>
            {texts.no}
          </Button>
        ) : null}
      </div>
    </Modal>
  );
}
