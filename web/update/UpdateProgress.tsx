// The download percentage and its bar, or what went wrong.
import { appStore } from "../app/state/store";
import { mainText, mainTexts, type MainTextKey } from "../i18n/main";
import { updateStore } from "./updateStore";

const ERROR_KEYS: Readonly<Record<string, MainTextKey>> = {
  network: "updateErrorNetwork",
  signature: "updateErrorSignature",
  install: "updateErrorInstall",
};

export function UpdateProgress() {
  const locale = appStore((s) => s.locale);
  const progress = updateStore((s) => s.progress);
  const error = updateStore((s) => s.error);
  if (progress !== null) {
    const percent = Math.round(Math.min(1, Math.max(0, progress)) * 100);
    return (
      <div className="flex flex-col gap-2" data-update-progress="">
        <p>{mainText(locale, "updateDownloading", { n: percent })}</p>
        <div
          className="h-2 w-full overflow-hidden rounded-full bg-ink/[0.12]"
          role="progressbar"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={percent}
        >
          <div className="h-full bg-brand" style={{ width: `${percent}%` }} />
        </div>
      </div>
    );
  }
  if (!error) return null;
  const key = ERROR_KEYS[error] ?? "updateErrorNetwork";
  return (
    <p role="alert" className="text-danger-text" data-update-error="">
      {mainTexts(locale)[key]}
    </p>
  );
}
