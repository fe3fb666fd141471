// Televisions have no browser worth using: the support form opens on a phone through a QR code.
import { Modal } from "../../foundation/components/Modal";
import { QrCode } from "../../foundation/components/QrCode";
import { appStore } from "../state/store";
import { SUPPORT_EMAIL } from "./helpSettings";
import { helpTexts } from "./helpTexts";

export function HelpQrDialog(props: { url: string; onClose: () => void }) {
  const texts = helpTexts(appStore((s) => s.locale));
  return (
    <Modal
      open
      label={texts.contact}
      onClose={props.onClose}
      initialFocus="button"
      className="w-fit max-w-none text-center"
    >
      <div className="flex flex-col items-center gap-4" data-help-qr="">
        <QrCode
          value={props.url}
          label={texts.qrLabel}
          level="L"
          quietZone={4}
          className="h-[55vh] w-[55vh]"
        />
        <p className="text-lg text-ink-soft">{texts.scan}</p>
        <p className="text-2xl font-bold">{SUPPORT_EMAIL}</p>
      </div>
    </Modal>
  );
}
