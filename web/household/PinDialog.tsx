// The four-digit code dialog, and the dialog that opens the parental lock with it.
import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { Button } from "../foundation/components/Button";
import { Input } from "../foundation/components/Input";
import { Modal } from "../foundation/components/Modal";
import { appStore } from "./state/store";
import { mainTexts } from "../i18n/main";
import { handleFieldArrowKeys } from "./fieldArrowKeys";
import { isCodeSet, pinDigits } from "./parentalPin";
import { parentalPinRefusal } from "./pinTries";
import { unlockParental } from "./parentalUnlockStore";

const FOCUS_DELAY_MS = 60;

/** Answers a notice to show (the field is emptied), or nothing when the caller took over. */
type PinCheck = (digits: string) => Promise<string | undefined | void> | string | undefined | void;

interface PinDialogProps {
  title: string;
  label: string;
  onClose: () => void;
  check: PinCheck;
  notice?: string;
}

export function PinDialog({ title, label, onClose, check, notice: initial = "" }: PinDialogProps) {
  const texts = mainTexts(appStore((s) => s.locale));
  const [digits, setDigits] = useState("");
  const [notice, setNotice] = useState(initial);
  const [checking, setChecking] = useState(false);
  const running = useRef(false);
  const mounted = useRef(true);
  const field = useRef<HTMLInputElement>(null);
  const labelId = useId();

  useEffect(() => {
    mounted.current = true;
    const timer = setTimeout(() => field.current?.focus({ preventScroll: true }), FOCUS_DELAY_MS);
    return () => {
      mounted.current = false;
      clearTimeout(timer);
    };
  }, []);

  const run = async (code: string) => {
    if (running.current || code.length !== 4) return;
    running.current = true;
    setChecking(true);
    try {
      const answer = await check(code);
      if (answer && mounted.current) {
        setNotice(answer);
        setDigits("");
      }
    } finally {
      running.current = false;
      if (mounted.current) setChecking(false);
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void run(digits);
  };

  return (
    <Modal open title={title} onClose={onClose}>
      <form
        className="flex flex-col gap-3"
        onSubmit={submit}
        data-pin-dialog=""
        data-checking={checking ? "" : undefined}
      >
        <Input
          ref={field}
          type="password"
          inputMode="numeric"
          autoComplete="off"
          maxLength={4}
          placeholder="••••"
          aria-labelledby={labelId}
          className="text-center text-2xl tracking-[0.5em]"
          value={digits}
          onChange={(event) => {
            const next = pinDigits(event.currentTarget.value);
            setDigits(next);
            setNotice("");
            if (next.length === 4) void run(next);
          }}
          onKeyDown={handleFieldArrowKeys}
        />
        <p id={labelId} className="text-ink-soft">
          {label}
        </p>
        <p
          role={notice ? "alert" : undefined}
          className="min-h-[1.5rem] text-danger-text"
          data-pin-notice=""
        >
          {notice}
        </p>
        <div className="flex justify-end gap-3">
          <Button type="submit" disabled={digits.length !== 4 || checking}>
            OK
          </Button>
          <Button type="button" variant="outline" onClick={onClose}>
            {texts.cancel}
          </Button>
        </div>
      </form>
    </Modal>
  );
}

interface ParentalUnlockDialogProps {
  onClose: () => void;
  onUnlocked?: () => void;
}

export function ParentalUnlockDialog({ onClose, onUnlocked }: ParentalUnlockDialogProps) {
  const texts = mainTexts(appStore((s) => s.locale));
  const check = async (digits: string) => {
    const pin = appStore.getState().parentalPin;
    if (!isCodeSet(pin)) return texts.pinWrong;
    const refused = await parentalPinRefusal(digits, texts, pin);
    if (refused) return refused;
    unlockParental();
    onClose();
    onUnlocked?.();
  };
  return (
    <PinDialog title={texts.pinTitle} label={texts.pinEnter} onClose={onClose} check={check} />
  );
}
