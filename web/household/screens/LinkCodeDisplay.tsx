// A link code as the other device reads it: large digits, and its QR code where a camera can
// be pointed at the screen.
import { QrCode } from "../../foundation/components/QrCode";
import { appStore } from "../state/store";
import { mainTexts } from "../../i18n/main";
import { formatLinkCode, linkUrl } from "../link/linkCode";

export function LinkCodeDisplay({ code, qr }: { code: string; qr: boolean }) {
  const t = mainTexts(appStore((s) => s.locale));
  return (
    <div className="flex flex-wrap items-center gap-6" data-link-shown="">
      <p
        className="font-display text-5xl font-bold tracking-[0.2em] tabular-nums"
        aria-label={code.split("").join(" ")}
        data-link-digits={code}
      >
        {formatLinkCode(code)}
      </p>
      {qr ? (
        <QrCode value={linkUrl(code)} label={t.syncQrLabel} className="h-40 w-40 rounded-md" />
      ) : null}
    </div>
  );
}
