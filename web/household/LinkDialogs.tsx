// The household link dialogs: receiving the household (and a subscription) from a device that
// has it, and sending it to a device that shows a code.
import { useEffect, useState } from "react";
import { CircleCheck, LoaderCircle } from "lucide-react";
import { Button } from "../foundation/components/Button";
import { Modal } from "../foundation/components/Modal";
import { useIsTouch } from "../foundation/display/deviceClasses";
import { isAndroidShell } from "../foundation/native/environment";
import { appStore } from "./state/store";
import { fillText } from "../i18n/fill";
import { mainTexts } from "../i18n/main";
import { cancelLink, linkErrorText, showLinkCode } from "./link/deviceLink";
import { LinkCodeDisplay } from "./screens/LinkCodeDisplay";
import { LinkCodeForm } from "./screens/LinkCodeForm";
import { LinkQuestion } from "./screens/LinkQuestion";
import { useFocusWhen } from "./screens/useFocusWhen";
import { useLinkScan } from "./screens/useLinkScan";
import { syncStore } from "./syncStore";

interface LinkReceiveDialogProps {
  onClose: () => void;
  /** Called once a join has completed; the subscriptions received are then in the state. */
  onDone: () => void;
}

export function LinkReceiveDialog({ onClose, onDone }: LinkReceiveDialogProps) {
  const t = mainTexts(appStore((s) => s.locale));
  const link = syncStore((s) => s.link);
  const activeName = appStore((s) => s.profiles.find((p) => p.id === s.activeProfileId)?.name);
  useEffect(() => {
    void showLinkCode();
    return cancelLink;
  }, []);
  useFocusWhen(link.step === "error", "[data-link-new]");
  useFocusWhen(link.step === "joined", "[data-link-start]");
  const joined = link.step === "joined" ? link : null;

  return (
    <Modal
      open
      title={joined ? t.linkDoneTitle : t.linkReceiveTitle}
      onClose={onClose}
      initialFocus="[data-link-cancel]"
    >
      {joined ? (
        <div className="flex flex-col gap-4" data-link-joined="">
          <CircleCheck aria-hidden="true" className="h-10 w-10 text-brand" />
          <p className="text-lg">{fillText(t.syncJoined, { name: joined.from || "ZibTV" })}</p>
          {joined.profiles > 0 && activeName ? (
            <p>{fillText(t.linkDoneProfile, { name: activeName })}</p>
          ) : null}
          <p className="text-ink-soft">{t.linkDoneShared}</p>
          <div className="flex justify-end">
            <Button type="button" data-link-start="" onClick={onDone}>
              {t.linkStart}
            </Button>
          </div>
        </div>
      ) : (
        <div className="flex flex-col gap-4" data-link-receive="">
          <p className="text-ink-soft">{t.linkReceiveIntro}</p>
          <ol className="list-decimal pl-6">
            <li>{t.linkStep1}</li>
            <li>{t.linkStep2}</li>
            <li>{t.linkStep3}</li>
          </ol>
          {link.step === "showing" ? (
            <>
              <LinkCodeDisplay code={link.code} qr />
              <p role="status" className="flex items-center gap-2 text-ink-soft">
                <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />
                {t.syncWaiting}
              </p>
            </>
          ) : link.step === "error" ? (
            <p role="alert" className="text-danger-text" data-link-error="">
              {linkErrorText(t, link)}
            </p>
          ) : (
            <LoaderCircle aria-hidden="true" className="h-8 w-8 animate-spin" />
          )}
          <div className="flex justify-end gap-3">
            {link.step === "error" ? (
              <Button type="button" data-link-new="" onClick={() => void showLinkCode()}>
                {t.linkNewCode}
              </Button>
            ) : null}
            <Button type="button" variant="outline" data-link-cancel="" onClick={onClose}>
              {t.cancel}
            </Button>
          </div>
        </div>
      )}
      <LinkQuestion />
    </Modal>
  );
}

interface LinkSendDialogProps {
  onClose: () => void;
}

export function LinkSendDialog({ onClose }: LinkSendDialogProps) {
  const t = mainTexts(appStore((s) => s.locale));
  const link = syncStore((s) => s.link);
  const touch = useIsTouch();
  const scan = useLinkScan(isAndroidShell && touch);
  const [sentName, setSentName] = useState<string | null>(null);
  useEffect(() => {
    cancelLink();
    return cancelLink;
  }, []);
  const sent = link.step === "sent";
  useFocusWhen(sent, "[data-link-ok]");
  const error = scan.error || linkErrorText(t, link);

  return (
    <Modal
      open
      title={sent ? t.linkSentTitle : t.linkSendTitle}
      onClose={onClose}
      initialFocus={scan.offered ? "[data-link-scan]" : "[data-link-code]"}
    >
      {sent ? (
        <div className="flex flex-col gap-4" data-link-sent="">
          <CircleCheck aria-hidden="true" className="h-10 w-10 text-brand" />
          <p className="text-lg">{t.linkSentText}</p>
          {sentName ? <p>{fillText(t.linkSentProfile, { name: sentName })}</p> : null}
          <p className="text-ink-soft">{t.linkDoneShared}</p>
          <div className="flex justify-end">
            <Button type="button" data-link-ok="" onClick={onClose}>
              {t.linkOk}
            </Button>
          </div>
        </div>
      ) : (
        <div className="flex flex-col gap-4" data-link-send="">
          <p className="text-ink-soft">{t.linkSendHelp}</p>
          {scan.offered ? (
            <div>
              <Button type="button" data-link-scan="" onClick={scan.start}>
                {t.syncScan}
              </Button>
            </div>
          ) : null}
          <LinkCodeForm
            fieldRef={scan.fieldRef}
            spinner
            scanned={scan.code}
            onSubmitted={setSentName}
          />
          {link.step === "awaiting" ? (
            <p
              role="status"
              className="flex items-center gap-2 text-ink-soft"
              data-link-awaiting=""
            >
              <LoaderCircle aria-hidden="true" className="h-4 w-4 animate-spin" />
              {t.syncAwaiting}
            </p>
          ) : null}
          {error ? (
            <p role="alert" className="text-danger-text" data-link-error="">
              {error}
            </p>
          ) : null}
          <div className="flex justify-end">
            <Button type="button" variant="outline" data-link-cancel="" onClick={onClose}>
              {t.cancel}
            </Button>
          </div>
        </div>
      )}
      {scan.screen}
      <LinkQuestion />
    </Modal>
  );
}
