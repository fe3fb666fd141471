// The views of the side menu and the phone's navigation bar, in their order, with their icons.
import {
  Clapperboard,
  Film,
  History,
  House,
  Search,
  Settings,
  Tv,
  type LucideIcon,
} from "lucide-react";
import type { View } from "../../foundation/state/types";

export const MENU_VIEWS: readonly View[] = [
  "search",
  "home",
  "live",
  "replay",
  "movies",
  "series",
  "settings",
];
export const NAV_BAR_VIEWS: readonly View[] = ["home", "live", "replay", "movies", "series"];

export const VIEW_ICONS: Readonly<Record<View, LucideIcon>> = {
  search: Search,
  home: House,
  live: Tv,
  replay: History,
  movies: Film,
  series: Clapperboard,
  settings: Settings,
};

/** The pause after which a focused menu item shows its view. */
export const MENU_FOCUS_SWITCH_MS = 300;
