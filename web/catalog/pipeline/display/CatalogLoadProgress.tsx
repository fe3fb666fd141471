// The loading state of a kind: a block in place of an empty list, or a bar in the header.
import { RefreshCw } from "lucide-react";
import { appStore } from "../../state/store";
import { baseTexts } from "../../../i18n/base";
import type { CatalogKind } from "../../cache/catalogFiles";
import { catalogLoadStore } from "../catalogLoadStore";
import { ProgressBar } from "./ProgressBar";
import { loadPercent, percentText, phaseLabel, receivedText } from "./progressTexts";

interface CatalogLoadProgressProps {
  kind: CatalogKind;
  variant?: "bar" | "block";
}

const TURN = "animate-spin [animation-duration:2s]";

export function CatalogLoadProgress({ kind, variant = "bar" }: CatalogLoadProgressProps) {
  const locale = appStore((s) => s.locale);
  const load = catalogLoadStore((s) => s[kind]);
  if (!load.loading) return null;
  const texts = baseTexts(locale);
  const percent = loadPercent(load.transfer);
  const label = phaseLabel(load.transfer, texts);

  if (variant === "block") {
    const size = receivedText(load.transfer, locale, texts);
    return (
      <div
        role="status"
        aria-live="polite"
        className="flex max-w-xl flex-col gap-3 p-8"
        data-catalog-load={kind}
      >
        <RefreshCw aria-hidden="true" className={`h-8 w-8 text-brand ${TURN}`} />
        <h2 className="text-xl font-semibold">{texts.catalog.loadingTitle[kind]}</h2>
        <p className="flex justify-between text-ink-soft">
          <span>{label}</span>
          <span>{percentText(percent)}</span>
        </p>
        <ProgressBar percent={percent} label={label} wide />
        <p className="min-h-[1.25rem] text-right text-sm text-ink-faint">{size}</p>
        <p className="text-sm text-ink-faint">{texts.catalog.firstTime}</p>
      </div>
    );
  }

  const updating = texts.catalog.updating[kind];
  return (
    <div
      role="status"
      aria-label={updating}
      className="flex min-w-[12rem] flex-col gap-1"
      data-catalog-load={kind}
    >
      <p className="flex items-center gap-2 text-sm text-ink-soft">
        <RefreshCw aria-hidden="true" className={`h-3.5 w-3.5 ${TURN}`} />
        <span>{updating}</span>
        <span className="ml-auto">{percentText(percent)}</span>
      </p>
      <ProgressBar percent={percent} label={updating} />
    </div>
  );
}
