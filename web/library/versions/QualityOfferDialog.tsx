// The offer to switch to a lighter version after repeated cuts, at the bottom right of the picture.
import { useEffect, useRef } from "react";
import { useOverlayFocus } from "../../foundation/navigation/useOverlayFocus";
import { appStore } from "../../household/state/store";
import { fillText } from "../../i18n/fill";
import { OFFER_IDLE_MS } from "./qualityOffer";
import { playerVersionTexts } from "./versionTexts";

interface QualityOfferDialogProps {
  label: string;
  onAccept: () => void;
  onDecline: () => void;
  /** Nobody answered within the idle time. */
  onIdle: () => void;
}

const BUTTON =
  "rounded-md px-4 py-2 font-semibold hover:bg-ink/25 focus-visible:bg-ink focus-visible:text-on-focus";

export function QualityOfferDialog({
  label,
  onAccept,
  onDecline,
  onIdle,
}: QualityOfferDialogProps) {
  const t = playerVersionTexts[appStore((s) => s.locale)];
  const accept = useRef<HTMLButtonElement>(null);
  const box = useRef<HTMLDivElement>(null);
  useOverlayFocus(box);
  const idle = useRef(onIdle);
  idle.current = onIdle;

  useEffect(() => {
    accept.current?.focus({ preventScroll: true });
    const timer = setTimeout(() => idle.current(), OFFER_IDLE_MS);
    return () => clearTimeout(timer);
  }, []);

  return (
    <div
      ref={box}
      role="dialog"
      aria-label={t.cutting}
      data-overlay=""
      data-quality-offer=""
      className="pointer-events-auto absolute bottom-8 right-8 z-40 w-[min(26rem,90vw)] rounded-lg border border-line-strong bg-surface-2/95 p-5 text-ink shadow-xl"
    >
      <p className="text-sm font-semibold uppercase text-ink-soft">{t.cutting}</p>
      <p className="mt-1 line-clamp-2 text-lg font-semibold">{fillText(t.offer, { v: label })}</p>
      <div className="mt-4 flex gap-3">
        <button
          ref={accept}
          type="button"
          data-offer-accept=""
          onClick={onAccept}
          className={`bg-ink/15 ${BUTTON}`}
        >
          {fillText(t.switchTo, { v: label })}
        </button>
        <button
          type="button"
          data-offer-decline=""
          onClick={onDecline}
          className={`text-ink-soft ${BUTTON}`}
        >
          {t.noThanks}
        </button>
      </div>
    </div>
  );
}
