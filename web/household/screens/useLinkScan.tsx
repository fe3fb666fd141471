// A QR scan for the code form: the overlay while the camera runs, the code it read, or why
// there is none.
import { useEffect, useRef, useState } from "react";
import { appStore } from "../state/store";
import { mainTexts } from "../../i18n/main";
import { cancelLinkScan, scanLinkQr } from "../link/scanLinkQr";
import { QrScanScreen } from "../QrScanScreen";

const TYPE_CODE_FOCUS_DELAY_MS = 300;

/** `offered` is false outside the Android build, which has no camera binding. */
export function useLinkScan(offered: boolean) {
  const t = mainTexts(appStore((s) => s.locale));
  const fieldRef = useRef<HTMLInputElement>(null);
  const mounted = useRef(true);
  const [scanning, setScanning] = useState(false);
  const [code, setCode] = useState<{ code: string } | null>(null);
  const [error, setError] = useState("");

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const start = async () => {
    setError("");
    setScanning(true);
    const outcome = await scanLinkQr();
    if (!mounted.current) return;
    setScanning(false);
    if ("code" in outcome) setCode({ code: outcome.code });
    else if (outcome.error === "denied") setError(t.syncCameraDenied);
    else if (outcome.error === "bad") setError(t.syncBadQr);
  };
  const typeCode = () => {
    cancelLinkScan();
    setTimeout(() => fieldRef.current?.focus(), TYPE_CODE_FOCUS_DELAY_MS);
  };
  const screen = scanning ? <QrScanScreen onCancel={cancelLinkScan} onTypeCode={typeCode} /> : null;
  return { offered, fieldRef, start: () => void start(), code, error, screen };
}
