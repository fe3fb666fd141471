// The settings view.
// Stand-in: the view's heading until the settings page is built.
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";

export function SettingsPage() {
  const texts = baseTexts(appStore((s) => s.locale));
  return (
    <section
      data-tv-region="settings"
      tabIndex={-1}
      className="flex flex-1 flex-col gap-4 p-8"
      data-settings=""
    >
      <h1 className="text-2xl font-semibold">{texts.settings.title}</h1>
    </section>
  );
}
