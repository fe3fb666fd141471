// The settings categories in display order, which of them a kids viewer sees, and which one
// the page shows for a stored choice.
import {
  CirclePlay,
  House,
  Info,
  Languages,
  ListVideo,
  MonitorPlay,
  Wrench,
  type LucideIcon,
} from "lucide-react";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import type { Locale } from "../../i18n/locale";

export type SettingsCategory =
  "playback" | "languages" | "display" | "household" | "advanced" | "about" | "subscriptions";

interface CategoryRow {
  id: Exclude<SettingsCategory, "subscriptions">;
  icon: LucideIcon;
  kids: boolean;
}

const LISTED: readonly CategoryRow[] = [
  { id: "playback", icon: CirclePlay, kids: true },
  { id: "languages", icon: Languages, kids: true },
  { id: "display", icon: MonitorPlay, kids: true },
  { id: "household", icon: House, kids: false },
  { id: "advanced", icon: Wrench, kids: false },
  { id: "about", icon: Info, kids: true },
];

export const SUBSCRIPTIONS_ICON = ListVideo;

/** The categories above the separator that this viewer sees; "subscriptions" stands apart. */
export function listedCategories(kids: boolean): readonly CategoryRow[] {
  return kids ? LISTED.filter((row) => row.kids) : LISTED;
}

export function shownCategory(stored: SettingsCategory, kids: boolean): SettingsCategory {
  if (stored === "subscriptions") return kids ? "playback" : stored;
  return listedCategories(kids).some((row) => row.id === stored) ? stored : "playback";
}

export function categoryLabel(id: SettingsCategory, locale: Locale): string {
  const main = mainTexts(locale);
  const settings = baseTexts(locale).settings;
  switch (id) {
    case "playback":
      return main.settingsPlayback;
    case "languages":
      return main.settingsLanguages;
    case "display":
      return main.settingsDisplay;
    case "household":
      return main.settingsHousehold;
    case "advanced":
      return main.settingsAdvanced;
    case "about":
      return settings.about;
    case "subscriptions":
      return settings.profiles;
  }
}
