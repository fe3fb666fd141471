// How to reach support: the form page (a QR code on televisions), the e-mail address, and
// which device facts a request will carry.
import { useEffect, useState } from "react";
import { Copy, LifeBuoy, Mail } from "lucide-react";
import { fillText } from "../../i18n/fill";
import { Button } from "../../foundation/components/Button";
import { useIsTouch } from "../../foundation/display/deviceClasses";
import { isAndroidShell } from "../../foundation/native/environment";
import { appStore } from "../state/store";
import { copyToClipboard } from "./copyToClipboard";
import {
  collectHelpFacts,
  helpDeviceKind,
  helpFacts,
  helpPageLink,
  helpSummaryLine,
  type CollectedHelpFacts,
} from "./helpFacts";
import { HelpQrDialog } from "./HelpQrDialog";
import { SUPPORT_EMAIL } from "./helpSettings";
import { helpTexts } from "./helpTexts";
import { tryOpenLink } from "./tryOpenLink";

export function HelpSection() {
  const locale = appStore((s) => s.locale);
  const texts = helpTexts(locale);
  const device = helpDeviceKind(isAndroidShell, useIsTouch());
  const [collected, setCollected] = useState<CollectedHelpFacts>({ device, userAgent: "" });
  const [message, setMessage] = useState("");
  const [qrOpen, setQrOpen] = useState(false);

  useEffect(() => {
    let current = true;
    setCollected({ device, userAgent: "" });
    collectHelpFacts(device).then((facts) => {
      if (current) setCollected(facts);
    });
    return () => {
      current = false;
    };
  }, [device]);

  const shown = helpFacts(collected);
  const link = helpPageLink(shown, locale);
  const email = { email: SUPPORT_EMAIL };
  const tv = device === "tv";

  const contact = async () => {
    if (tv) {
      setQrOpen(true);
      return;
    }
    setMessage("");
    if (!(await tryOpenLink(link))) setMessage(fillText(texts.noBrowser, email));
  };

  const copy = async () => {
    const copied = await copyToClipboard(SUPPORT_EMAIL);
    setMessage(fillText(copied ? texts.copied : texts.copyFailed, email));
  };

  return (
    <section className="flex flex-col gap-3" data-help="">
      <h3 className="flex items-center gap-2 text-xl font-semibold">
        <LifeBuoy aria-hidden="true" className="h-5 w-5" />
        {texts.title}
      </h3>
      <div className="flex flex-wrap gap-3">
        <Button onClick={() => void contact()} data-help-contact="">
          <Mail aria-hidden="true" className="h-5 w-5" />
          {texts.contact}
        </Button>
        {tv ? null : (
          <Button variant="outline" onClick={() => void copy()} data-help-copy="">
            <Copy aria-hidden="true" className="h-5 w-5" />
            {texts.copy}
          </Button>
        )}
      </div>
      {message ? (
        <p role="status" className="text-ink">
          {message}
        </p>
      ) : null}
      <p className="text-ink-soft">{fillText(texts.writeTo, email)}</p>
      <p className="text-sm text-ink-soft" data-help-note="">
        {fillText(texts.note, { facts: helpSummaryLine(shown) })}
      </p>
      {qrOpen ? <HelpQrDialog url={link} onClose={() => setQrOpen(false)} /> : null}
    </section>
  );
}
