// The camera overlay of a QR scan: the page turns transparent so that the camera image shows
// through, with an aim text, a frame and, when nothing is read for a while, a hint.
import { useEffect, useState } from "react";
import { Button } from "../foundation/components/Button";
import { Modal } from "../foundation/components/Modal";
import { appStore } from "./state/store";
import { mainTexts } from "../i18n/main";

const scanHintDelay = 8_000;

interface QrScanScreenProps {
  onCancel: () => void;
  onTypeCode: () => void;
}

export function QrScanScreen({ onCancel, onTypeCode }: QrScanScreenProps) {
  const t = mainTexts(appStore((s) => s.locale));
  const [hint, setHint] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setHint(true), scanHintDelay);
    return () => clearTimeout(timer);
  }, []);
  return (
    <Modal
      open
      bare
      scan
      label={t.syncScan}
      onClose={onCancel}
      initialFocus="[data-scan-cancel]"
      className="fixed inset-0 m-0 flex h-full max-h-none w-full max-w-none flex-col items-center justify-between rounded-none border-0 bg-transparent p-6 backdrop:bg-transparent"
    >
      <p className="rounded-md bg-black/60 px-4 py-2 text-center text-lg text-white">{t.scanAim}</p>
      <div
        aria-hidden="true"
        className="aspect-square w-[70%] max-w-[22rem] rounded-lg border-4 border-white shadow-[0_0_0_100vmax_rgb(0_0_0/55%)]"
        data-scan-frame=""
      />
      <div className="flex flex-col items-center gap-3">
        {hint ? (
          <p className="rounded-md bg-black/60 px-4 py-2 text-center text-white" data-scan-hint="">
            {t.scanNoImage}
          </p>
        ) : null}
        <div className="flex gap-3">
          <Button type="button" data-scan-cancel="" onClick={onCancel}>
            {t.cancel}
          </Button>
          <Button type="button" variant="outline" onClick={onTypeCode}>
            {t.scanTypeCode}
          </Button>
        </div>
      </div>
    </Modal>
  );
}
