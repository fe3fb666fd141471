// The download percentage and its bar, or what went wrong.
import { appStore } from "../household/state/store";
import { mainText, mainTexts } from "../i18n/main";
import { UPDATE_ERROR_TEXTS } from "./updateErrors";
import { updateStore } from "./updateStore";

export function UpdateProgress() {
  const locale = appStore((s) => s.locale);
  const progress = updateStore((s) => s.progress);
  const error = updateStore((s) => s.error);
  if (progress !== null) {
    const fraction = Math.min(1, Math.max(0, progress));
    const percent = Math.round(fraction * 100);
    return (
      <div role="status" className="flex flex-col gap-2" data-update-progress="">
        <p>{mainText(locale, "updateDownloading", { n: percent })}</p>
        <div
          className="g-progress w-full"
          role="progressbar"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={percent}
        >
          <div style={{ transform: `scaleX(${fraction})`, transformOrigin: "left" }} />
        </div>
      </div>
    );
  }
  if (!error) return null;
  return (
    <p role="alert" className="text-danger-text" data-update-error={error}>
      {mainTexts(locale)[UPDATE_ERROR_TEXTS[error]]}
    </p>
  );
}
