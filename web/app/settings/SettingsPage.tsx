// The settings view: the category list and the sections of the shown category; on a
// phone one pane at a time.
import { useEffect, useRef, useState } from "react";
import { ChevronLeft } from "lucide-react";
import { isKidsViewer } from "../../household/activeViewer";
import { useIsPhone } from "../../foundation/display/deviceClasses";
import { pushBackHandler } from "../../foundation/navigation/backHandlers";
import { focusRegionNextFrame } from "../../foundation/navigation/regions";
import { appStore } from "../state/store";
import { categoryLabel, shownCategory, type SettingsCategory } from "./categories";
import { CategoryPane } from "./CategoryPane";
import { CategorySections } from "./CategorySections";
import { selectSettingsCategory, settingsCategoryStore } from "./settingsCategoryStore";
import { useAppVersion } from "./useAppVersion";
import { usePaneScroll } from "./usePaneScroll";

type PhonePane = "categories" | "content";

export function SettingsPage() {
  const locale = appStore((s) => s.locale);
  const kids = appStore((s) => isKidsViewer(s));
  const stored = settingsCategoryStore((s) => s.category);
  const category = shownCategory(stored, kids);
  const phone = useIsPhone();
  const [phonePane, setPhonePane] = useState<PhonePane>("categories");
  const contentRef = useRef<HTMLDivElement>(null);
  const showContent = !phone || phonePane === "content";
  const version = useAppVersion();
  const { onScroll, onFocus } = usePaneScroll(contentRef, category, showContent);

  const latest = useRef({ phone, phonePane });
  latest.current = { phone, phonePane };
  useEffect(
    () =>
      pushBackHandler(() => {
        if (!latest.current.phone || latest.current.phonePane !== "content") return false;
        setPhonePane("categories");
        return true;
      }),
    [],
  );

  const onFocusCategory = (id: SettingsCategory) => {
    if (!phone) selectSettingsCategory(id);
  };
  const onPickCategory = (id: SettingsCategory) => {
    selectSettingsCategory(id);
    if (phone) setPhonePane("content");
    else focusRegionNextFrame("settings");
  };

  const label = categoryLabel(category, locale);
  return (
    <div className="flex min-h-0 flex-1" data-settings="">
      {!phone || phonePane === "categories" ? (
        <CategoryPane
          locale={locale}
          kids={kids}
          shown={category}
          phone={phone}
          onFocusCategory={onFocusCategory}
          onPickCategory={onPickCategory}
        />
      ) : null}
      {showContent ? (
        <div
          ref={contentRef}
          data-tv-region="settings"
          tabIndex={-1}
          className="tv-region min-h-0 flex-1 overflow-y-auto"
          onScroll={onScroll}
          onFocus={onFocus}
        >
          <div className="tv-settings-body mx-auto flex w-full max-w-3xl flex-col gap-8 p-8">
            {phone ? (
              <button
                type="button"
                className="tv-panel-title"
                data-settings-back=""
                onClick={() => setPhonePane("categories")}
              >
                <ChevronLeft aria-hidden="true" className="h-6 w-6" />
                {label}
              </button>
            ) : (
              <h2 className="tv-content-title">{label}</h2>
            )}
            <CategorySections category={category} version={version} />
          </div>
        </div>
      ) : null}
    </div>
  );
}
