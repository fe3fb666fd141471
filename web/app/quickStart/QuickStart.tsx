// The first-run guide: interface language and text size, household or subscription, then
// the languages of the categories to show. Every way out ends with the guide marked done.
import { useEffect, useRef, useState } from "react";
import { Modal } from "../../foundation/components/Modal";
import { isTopDialog } from "../../foundation/components/openDialogs";
import { activeElement } from "../../foundation/navigation/focusables";
import { focusRegion, regionOf } from "../../foundation/navigation/regions";
import { focusTopLayer } from "../../foundation/navigation/topLayer";
import type { CategoryLanguageValue } from "../preferences/CategoryLanguagePicker";
import { appStore } from "../state/store";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { LinkReceiveDialog } from "../../household/LinkDialogs";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { AppStep } from "./AppStep";
import { BrandSymbol } from "./BrandSymbol";
import { finishGuide } from "./finishGuide";
import { LanguagesStep } from "./LanguagesStep";
import { SourceStep } from "./SourceStep";
import { previousStep, QUICK_START_STEPS, type QuickStartStep } from "./steps";
import { initialPickerValue, useGuideCategories } from "./useGuideCategories";

export { BrandSymbol } from "./BrandSymbol";
export { QUICK_START_STEPS, uiLanguageNames } from "./steps";

const FOCUS_DELAY_MS = 60;

interface QuickStartProps {
  onProfiles: () => void;
}

function focusGuide(content: HTMLElement | null): void {
  const dialog = content?.closest("dialog");
  if (!dialog || !dialog.open || !isTopDialog(dialog)) return;
  const target =
    dialog.querySelector<HTMLElement>('[data-language-picker] [aria-pressed="true"]') ??
    dialog.querySelector<HTMLElement>("[data-quick-primary]:not(:disabled)");
  target?.focus({ preventScroll: true });
}

/**
 * The guide opens by itself (after "Erase all", say): once it is gone, focus given back to a
 * destructive control moves to its region's first sensible element instead.
 */
function leaveDestructiveFocus(): void {
  requestAnimationFrame(() => {
    const active = activeElement();
    if (!active?.matches(".g-danger, [data-tv-not-first]")) return;
    const region = regionOf(active);
    if (!region || !focusRegion(region)) focusTopLayer();
  });
}

export function QuickStart({ onProfiles }: QuickStartProps) {
  useEffect(() => leaveDestructiveFocus, []);
  const locale = appStore((s) => s.locale);
  const source = appStore((s) => s.source);
  const subscription = appStore(activeXtreamSubscription);
  const texts = mainTexts(locale);
  const [step, setStep] = useState<QuickStartStep>("app");
  const [joining, setJoining] = useState(false);
  const [retry, setRetry] = useState(0);
  const [picker, setPicker] = useState<CategoryLanguageValue>({
    languages: null,
    unlabelled: true,
  });
  const content = useRef<HTMLDivElement>(null);

  const categories = useGuideCategories(step === "languages", subscription, retry, (names) =>
    setPicker(initialPickerValue(names, appStore.getState().locale)),
  );

  useEffect(() => {
    if (source === "m3u") finishGuide();
    else if (step === "source" && source === "xtream" && subscription && !joining)
      setStep("languages");
  }, [step, source, subscription, joining]);

  useEffect(() => {
    const timer = setTimeout(() => focusGuide(content.current), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [step, categories.names, categories.error]);

  const afterLanguage = () =>
    setStep(activeXtreamSubscription(appStore.getState()) ? "languages" : "source");

  const joined = () => {
    setJoining(false);
    const s = appStore.getState();
    if (s.settingsAt.languages > 0 || !activeXtreamSubscription(s)) finishGuide();
    else setStep("languages");
  };

  const back = () => {
    const previous = previousStep(step);
    if (previous) setStep(previous);
    return true;
  };

  return (
    <Modal
      open
      bare
      mediaNavigation
      label={texts.quickWelcome}
      initialFocus="[data-quick-primary]"
      onClose={() => {}}
      onBack={back}
      className="m-0 h-full max-h-none w-full max-w-none overflow-y-auto rounded-none border-0 bg-deep p-0"
    >
      <div
        ref={content}
        className="mx-auto flex max-w-4xl flex-col gap-10 px-[5vw] py-[7vh]"
        data-quick-start=""
        data-quick-step={step}
      >
        <header className="flex items-center justify-between gap-4">
          <BrandSymbol />
          <div className="flex items-center gap-4 text-ink-soft">
            <span>
              {fillText(texts.quickStep, {
                n: QUICK_START_STEPS.indexOf(step) + 1,
                total: QUICK_START_STEPS.length,
              })}
            </span>
            {step === "languages" ? (
              <button
                type="button"
                className="g-choice rounded-md px-3 py-1 underline-offset-4 hover:underline"
                data-quick-skip=""
                onClick={() => finishGuide()}
              >
                {texts.quickSkip}
              </button>
            ) : null}
          </div>
        </header>
        {step === "app" ? <AppStep onLanguage={afterLanguage} /> : null}
        {step === "source" ? (
          <SourceStep
            onJoin={() => setJoining(true)}
            onNew={onProfiles}
            onLater={() => finishGuide()}
          />
        ) : null}
        {step === "languages" ? (
          <LanguagesStep
            categories={categories}
            value={picker}
            onChange={setPicker}
            onFixProfile={onProfiles}
            onRetry={() => setRetry((n) => n + 1)}
            onDone={() => finishGuide(picker)}
          />
        ) : null}
      </div>
      {joining ? <LinkReceiveDialog onClose={() => setJoining(false)} onDone={joined} /> : null}
    </Modal>
  );
}
