// The form that answers another device's link code: the nine digits (six of an older device), whether to send the
// active subscription too, and the submit. Pasted and scanned codes are read the same way.
import { useEffect, useState, type ClipboardEvent, type FormEvent, type Ref } from "react";
import { LoaderCircle } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { Input } from "../../foundation/components/Input";
import { appStore } from "../state/store";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { answerLinkCode } from "../link/deviceLink";
import { codeFromScannedText, formatLinkCode } from "../link/linkCode";
import { syncStore } from "../syncStore";

const CODE_FIELD_MAX = 11;

/** Digits and spaces only, at most eleven characters ("123 456 789"). */
const codeFieldText = (text: string) => text.replace(/[^0-9 ]/g, "").slice(0, CODE_FIELD_MAX);

interface LinkCodeFormProps {
  fieldRef?: Ref<HTMLInputElement>;
  /** The send dialog shows a spinner in the submit button while sending. */
  spinner?: boolean;
  /** A scanned code: the field takes it and the form submits at once (each scan a new object). */
  scanned?: { code: string } | null;
  /** Called on each submit with the name of the subscription sent along, if any. */
  onSubmitted?: (sentName: string | null) => void;
  children?: React.ReactNode;
}

export function LinkCodeForm({
  fieldRef,
  spinner,
  scanned,
  onSubmitted,
  children,
}: LinkCodeFormProps) {
  const t = mainTexts(appStore((s) => s.locale));
  const active = appStore((s) => s.profiles.find((p) => p.id === s.activeProfileId));
  // Busy from the answer until the other device has answered too.
  const sending = syncStore((s) => s.link.step === "sending" || s.link.step === "awaiting");
  const sent = syncStore((s) => s.link.step === "sent");
  const [text, setText] = useState("");
  const [sendProfile, setSendProfile] = useState(true);

  const submit = (code: string) => {
    const withProfile = Boolean(active) && sendProfile;
    onSubmitted?.(withProfile && active ? active.name : null);
    void answerLinkCode(code, withProfile);
  };

  useEffect(() => {
    if (sent) setText("");
  }, [sent]);

  useEffect(() => {
    if (!scanned) return;
    const shown = formatLinkCode(scanned.code);
    setText(shown);
    submit(shown);
    // Only a new scan submits.
  }, [scanned]);

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (!sending) submit(text);
  };
  const onPaste = (event: ClipboardEvent<HTMLInputElement>) => {
    const code = codeFromScannedText(event.clipboardData.getData("text"));
    if (!code) return;
    event.preventDefault();
    setText(formatLinkCode(code));
  };

  return (
    <form className="flex flex-col gap-3" onSubmit={onSubmit} data-link-code-form="">
      <label className="flex flex-col gap-1">
        <span className="text-ink-soft">{t.syncCodeLabel}</span>
        <Input
          ref={fieldRef}
          value={text}
          onChange={(event) => setText(codeFieldText(event.target.value))}
          onPaste={onPaste}
          placeholder="123 456 789"
          inputMode="numeric"
          autoComplete="one-time-code"
          spellCheck={false}
          maxLength={CODE_FIELD_MAX}
          className="max-w-[16rem] text-xl tracking-widest"
          data-link-code=""
        />
      </label>
      {active ? (
        <label className="flex items-center gap-2">
          <input
            type="checkbox"
            checked={sendProfile}
            onChange={(event) => setSendProfile(event.target.checked)}
            className="h-5 w-5"
            data-link-send-profile=""
          />
          <span>{fillText(t.syncSendProfile, { name: active.name })}</span>
        </label>
      ) : null}
      <div className="flex flex-wrap gap-3">
        <Button type="submit" disabled={sending} data-link-submit="">
          {spinner && sending ? (
            <LoaderCircle aria-hidden="true" className="h-5 w-5 animate-spin" />
          ) : null}
          {t.syncLink}
        </Button>
        {children}
      </div>
    </form>
  );
}
