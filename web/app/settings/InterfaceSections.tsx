// Languages and display categories: the interface language and the text size.
import { Globe } from "lucide-react";
import { displayDensityOptions, validDisplayDensity } from "../../foundation/display/density";
import { useIsPhone } from "../../foundation/display/deviceClasses";
import { isAndroidShell } from "../../foundation/native/environment";
import { setDisplayDensity, setLocale } from "../state/actions";
import { appStore } from "../state/store";
import { UI_LOCALES } from "../../i18n/locale";
import { mainTexts } from "../../i18n/main";
import { Choices } from "../../foundation/components/Choices";
import { SettingsSection } from "../../foundation/components/SettingsSection";

// The same in every language: whoever cannot read the current one still finds it.
const LANGUAGE_HEADING = "Langue / Sprache / Language / Lingua";

export function InterfaceLanguageSection() {
  const locale = appStore((s) => s.locale);
  return (
    <SettingsSection
      name="locale"
      title={
        <>
          <Globe aria-hidden="true" className="h-5 w-5" />
          {LANGUAGE_HEADING}
        </>
      }
    >
      {(headingId) => (
        <Choices
          labelledBy={headingId}
          size="xl"
          current={locale}
          onPick={setLocale}
          options={UI_LOCALES.map((value) => ({ value, label: value.toUpperCase() }))}
        />
      )}
    </SettingsSection>
  );
}

export function TextSizeSection() {
  const t = mainTexts(appStore((s) => s.locale));
  const density = appStore((s) => s.displayDensity);
  const phone = useIsPhone();
  const compact = !isAndroidShell && !phone;
  return (
    <SettingsSection name="density" title={t.display} help={t.scaleHelp}>
      {(headingId) => (
        <Choices
          labelledBy={headingId}
          current={validDisplayDensity(density, compact)}
          onPick={setDisplayDensity}
          options={displayDensityOptions(compact).map((value) => ({ value, label: t[value] }))}
        />
      )}
    </SettingsSection>
  );
}
