// The banners over the workspace: storage unavailable, full screen failed.
import type { LocaleTexts } from "../../i18n/useTexts";

export function StorageBanner({ texts }: { texts: LocaleTexts }) {
  return (
    <div role="alert" className="bg-danger/15 px-4 py-2 text-danger-text" data-storage-banner="">
      {texts.base.settings.storageError}
    </div>
  );
}

export function FullscreenBanner({ texts, onClose }: { texts: LocaleTexts; onClose: () => void }) {
  const { fullscreenError, close } = texts.seriesControls.controls;
  return (
    <div role="alert" className="flex items-center gap-4 bg-danger/15 px-4 py-2 text-danger-text">
      <span className="flex-1">{fullscreenError}</span>
      <button type="button" aria-label={close} title={close} onClick={onClose}>
        ×
      </button>
    </div>
  );
}
