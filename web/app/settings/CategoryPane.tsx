// The settings' category list, the region "categories". On a television focusing a
// category shows it at once; on a phone only a tap does.
import { ChevronLeft, Settings } from "lucide-react";
import type { LucideIcon } from "lucide-react";
import { baseTexts } from "../../i18n/base";
import type { Locale } from "../../i18n/locale";
import { cn } from "../../foundation/components/cn";
import { focusRegion } from "../../foundation/navigation/regions";
import {
  categoryLabel,
  listedCategories,
  SUBSCRIPTIONS_ICON,
  type SettingsCategory,
} from "./categories";

interface CategoryPaneProps {
  locale: Locale;
  kids: boolean;
  shown: SettingsCategory;
  phone: boolean;
  onFocusCategory: (id: SettingsCategory) => void;
  onPickCategory: (id: SettingsCategory) => void;
}

export function CategoryPane(props: CategoryPaneProps) {
  const { locale, kids, shown, phone, onFocusCategory, onPickCategory } = props;
  const base = baseTexts(locale);
  const item = (id: SettingsCategory, Icon: LucideIcon) => {
    const selected = id === shown;
    return (
      <button
        key={id}
        type="button"
        className={cn("tv-category", selected && "tv-selected")}
        data-tv-selected={selected ? "true" : undefined}
        data-settings-category={id}
        aria-pressed={selected}
        onFocus={() => onFocusCategory(id)}
        onClick={() => onPickCategory(id)}
      >
        <Icon aria-hidden="true" className="h-5 w-5 shrink-0" />
        <span className="flex-1">{categoryLabel(id, locale)}</span>
        <span className="tv-aside" aria-hidden="true">
          ›
        </span>
      </button>
    );
  };
  return (
    <nav
      className="tv-categories tv-region"
      data-tv-region="categories"
      tabIndex={-1}
      aria-label={base.settings.title}
    >
      {phone ? null : (
        <button type="button" className="tv-panel-title" onClick={() => focusRegion("menu")}>
          <ChevronLeft aria-hidden="true" className="tv-aside h-5 w-5" />
          <Settings aria-hidden="true" className="h-6 w-6" />
          {base.nav.settings}
        </button>
      )}
      {listedCategories(kids).map((row) => item(row.id, row.icon))}
      {kids ? null : (
        <>
          <hr className="mx-4 my-2 border-line" />
          {item("subscriptions", SUBSCRIPTIONS_ICON)}
        </>
      )}
    </nav>
  );
}
