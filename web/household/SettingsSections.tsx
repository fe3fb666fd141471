// The household's settings sections as the settings page hosts them. The sync section
// only says where things stand until the household engine is part of this build.
import { appStore } from "../app/state/store";
import { mainTexts } from "../i18n/main";
import { syncStore } from "./syncStore";

export { ParentalSettingsSection } from "./ParentalSettingsSection";
export { ViewerTracksSection } from "./ViewerTracks";

export function SyncSettingsSection() {
  const t = mainTexts(appStore((s) => s.locale));
  const linked = syncStore((s) => s.config !== null);
  return (
    <section className="flex flex-col gap-2" data-settings-section="sync">
      <h3 className="text-xl font-semibold">{t.syncTitle}</h3>
      <p className="text-ink-soft" data-status="">
        {linked ? t.syncActive : t.parentalOff}
      </p>
    </section>
  );
}
