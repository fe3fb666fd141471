// The live view's menu bar: one table row per control (when it shows, its label, what it does,
// whether choosing it keeps the bar open), in the order the bar draws them.
import {
  ChevronDown,
  ChevronUp,
  ChevronsLeft,
  Clapperboard,
  ExternalLink,
  Gauge,
  Languages,
  List,
  Pause,
  Play,
  Radio,
  RectangleHorizontal,
  RefreshCw,
  Rewind,
  Star,
  X,
} from "lucide-react";
import type { ComponentType } from "react";
import { fillText } from "../../i18n/fill";
import type { Locale } from "../../i18n/locale";
import type { MainTexts } from "../../i18n/main";
import type { PlayerControl } from "../../player/screen/ControlBar";
import { playerControlTexts } from "../../player/screen/playerControlTexts";

export type LiveMenuAction =
  | "pause"
  | "catalogue"
  | "zapDown"
  | "zapUp"
  | "previous"
  | "live"
  | "channels"
  | "fromStart"
  | "tracks"
  | "options"
  | "favourite"
  | "restart"
  | "external"
  | "close";

export interface LiveMenuSituation {
  texts: MainTexts;
  locale: Locale;
  paused: boolean;
  /** Any replay, time-shifted or not. */
  replay: boolean;
  timeShifted: boolean;
  catchUp: boolean;
  /** The label of the running programme's catalogue match, "" for none. */
  match: string;
  /** The playing variant's label when the quality choice applies, else null. */
  quality: string | null;
  favourite: boolean;
  android: boolean;
  touch: boolean;
}

interface LiveMenuRow {
  id: string;
  more?: boolean;
  icon: ComponentType<{ className?: string; "aria-hidden"?: boolean }>;
  shown(s: LiveMenuSituation): boolean;
  label(s: LiveMenuSituation): string;
  short?(s: LiveMenuSituation): string;
  action: LiveMenuAction;
  stays: boolean;
}

const always = () => true;

const LIVE_MENU_ROWS: readonly LiveMenuRow[] = [
  {
    id: "pause",
    icon: Pause,
    shown: always,
    label: (s) => (s.paused ? s.texts.resume : s.texts.livePause),
    short: (s) => playerControlTexts[s.locale][s.paused ? "resume" : "pause"],
    action: "pause",
    stays: true,
  },
  {
    id: "catalogue",
    icon: Clapperboard,
    shown: (s) => s.match !== "",
    label: (s) => s.match,
    action: "catalogue",
    stays: false,
  },
  {
    id: "down",
    icon: ChevronDown,
    shown: always,
    label: (s) => s.texts.channelDown,
    action: "zapDown",
    stays: true,
  },
  {
    id: "up",
    icon: ChevronUp,
    shown: always,
    label: (s) => s.texts.channelUp,
    action: "zapUp",
    stays: true,
  },
  {
    id: "previous",
    icon: ChevronsLeft,
    shown: (s) => s.catchUp,
    label: (s) => s.texts.previousProgramme,
    action: "previous",
    stays: false,
  },
  {
    id: "live",
    icon: Radio,
    shown: (s) => s.paused || s.timeShifted,
    label: (s) => s.texts.backToLive,
    action: "live",
    stays: false,
  },
  {
    id: "channels",
    more: true,
    icon: List,
    shown: always,
    label: (s) => s.texts.channels,
    action: "channels",
    stays: false,
  },
  {
    id: "fromStart",
    more: true,
    icon: Rewind,
    shown: (s) => s.catchUp,
    label: (s) => s.texts.fromStart,
    action: "fromStart",
    stays: false,
  },
  {
    id: "tracks",
    more: true,
    icon: Languages,
    shown: always,
    label: (s) => s.texts.tracks,
    action: "tracks",
    stays: false,
  },
  {
    id: "quality",
    more: true,
    icon: Gauge,
    shown: (s) => s.quality !== null,
    label: (s) => fillText(s.texts.qualityIs, { q: s.quality ?? "" }),
    action: "options",
    stays: false,
  },
  {
    id: "format",
    more: true,
    icon: RectangleHorizontal,
    shown: (s) => s.quality === null,
    label: (s) => s.texts.picture,
    action: "options",
    stays: false,
  },
  {
    id: "favorite",
    more: true,
    icon: Star,
    shown: always,
    label: (s) => (s.favourite ? s.texts.favRemove : s.texts.favAdd),
    action: "favourite",
    stays: true,
  },
  {
    id: "restart",
    more: true,
    icon: RefreshCw,
    shown: always,
    label: (s) => (s.android ? s.texts.restartStream : `${s.texts.restartStream} (F1)`),
    action: "restart",
    stays: false,
  },
  {
    id: "external",
    more: true,
    icon: ExternalLink,
    shown: (s) => !s.android,
    label: (s) => s.texts.external,
    action: "external",
    stays: false,
  },
  {
    id: "close",
    more: true,
    icon: X,
    shown: (s) => s.touch || !s.android,
    label: (s) => s.texts.closePlayer,
    action: "close",
    stays: false,
  },
];

/** The bar's controls for this situation; `run` receives the row's action. */
export function liveMenuControls(
  s: LiveMenuSituation,
  run: (action: LiveMenuAction, id: string) => void,
): PlayerControl[] {
  const shown: PlayerControl[] = [];
  for (const row of LIVE_MENU_ROWS) {
    if (!row.shown(s)) continue;
    shown.push({
      id: row.id,
      icon: row.id === "pause" && s.paused ? Play : row.icon,
      label: row.label(s),
      ...(row.short ? { short: row.short(s) } : {}),
      run: () => run(row.action, row.id),
      stay: row.stays,
      ...(row.more ? { group: "more" } : {}),
    });
  }
  return shown;
}

/** Where the selection goes when the list changes: its control by id, or null (the bar closes). */
export function followSelection(controls: readonly PlayerControl[], id: string): string | null {
  return controls.some((c) => c.id === id) ? id : null;
}

/** One step along the bar, stopping at the ends. */
export function stepSelection(controls: readonly PlayerControl[], id: string, delta: 1 | -1) {
  const at = controls.findIndex((c) => c.id === id);
  if (at < 0) return controls[0]?.id ?? id;
  return controls[Math.max(0, Math.min(controls.length - 1, at + delta))].id;
}
