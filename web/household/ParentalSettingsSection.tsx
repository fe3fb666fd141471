// The settings section of the parental code: its status, and setting, changing, removing
// it and closing the lock. The new code stays in this component between its two entries.
import { useRef, useState, type MouseEvent } from "react";
import { Lock } from "lucide-react";
import { Button } from "../foundation/components/Button";
import { appStore } from "./state/store";
import { SettingsSection } from "../foundation/components/SettingsSection";
import { mainTexts } from "../i18n/main";
import { PinDialog } from "./PinDialog";
import { isCodeSet, parentalPinDigest } from "./parentalPin";
import { parentalPinRefusal } from "./pinTries";
import { lockParental, parentalUnlockStore } from "./parentalUnlockStore";

type Step = "check-change" | "check-remove" | "new" | "confirm";

export function ParentalSettingsSection() {
  const t = mainTexts(appStore((s) => s.locale));
  const codeSet = appStore((s) => isCodeSet(s.parentalPin));
  const unlocked = parentalUnlockStore((s) => s.unlocked);
  const [step, setStep] = useState<Step | null>(null);
  const [notice, setNotice] = useState("");
  const [message, setMessage] = useState("");
  const chosen = useRef("");

  const open = (next: Step, withNotice = "") => {
    setNotice(withNotice);
    setStep(next);
  };
  const close = () => {
    chosen.current = "";
    setNotice("");
    setStep(null);
  };

  const check = async (digits: string) => {
    switch (step) {
      case "check-change":
      case "check-remove":
        {
          const refused = await parentalPinRefusal(digits, t);
          if (refused) return refused;
        }
        if (step === "check-change") return open("new");
        appStore.getState().setParentalPin({ hash: "", at: Date.now() });
        setMessage(t.parentalRemoved);
        return close();
      case "new":
        chosen.current = digits;
        return open("confirm");
      case "confirm": {
        if (digits !== chosen.current) {
          chosen.current = "";
          return open("new", t.pinMismatch);
        }
        const hash = await parentalPinDigest(digits);
        appStore.getState().setParentalPin({ hash, at: Date.now() });
        lockParental();
        setMessage(t.parentalSaved);
        return close();
      }
    }
  };

  const label = {
    "check-change": t.pinCurrent,
    "check-remove": t.pinCurrent,
    new: t.pinNew,
    confirm: t.pinConfirm,
  };
  // The opener keeps the focus, so closing a step's dialog hands it back here, not to a
  // category of the page, which focus alone would select.
  const start = (next: Step) => (event: MouseEvent<HTMLButtonElement>) => {
    event.currentTarget.focus({ preventScroll: true });
    setMessage("");
    open(next);
  };

  return (
    <SettingsSection
      name="parental"
      title={
        <>
          <Lock aria-hidden="true" className="h-5 w-5" />
          {t.parentalTitle}
        </>
      }
      help={t.parentalIntro}
    >
      {() => (
        <>
          <p className="flex items-center gap-2" data-parental-status="">
            <span
              aria-hidden="true"
              className={`inline-block h-2.5 w-2.5 rounded-full ${codeSet ? "bg-brand" : "bg-ink-faint"}`}
            />
            <span>
              {codeSet ? t.parentalOn : t.parentalOff}
              {codeSet && unlocked ? ` · ${t.parentalUnlocked}` : ""}
            </span>
          </p>
          <div className="flex flex-wrap gap-3">
            {codeSet ? (
              <>
                <Button type="button" onClick={start("check-change")}>
                  {t.parentalChange}
                </Button>
                <Button type="button" variant="outline" onClick={start("check-remove")}>
                  {t.parentalRemove}
                </Button>
                {unlocked ? (
                  <Button type="button" variant="outline" onClick={lockParental}>
                    {t.parentalLockNow}
                  </Button>
                ) : null}
              </>
            ) : (
              <Button type="button" onClick={start("new")}>
                {t.parentalSet}
              </Button>
            )}
          </div>
          {codeSet ? <p className="text-ink-soft">{t.parentalManageHint}</p> : null}
          <p role="status" className="text-ink-soft" data-parental-message="">
            {message}
          </p>
          {step ? (
            <PinDialog
              key={step + notice}
              title={t.pinTitle}
              label={label[step]}
              notice={notice}
              check={check}
              onClose={close}
            />
          ) : null}
        </>
      )}
    </SettingsSection>
  );
}
