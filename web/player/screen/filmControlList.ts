// The film view's controls, in their order, for what plays now.
import {
  ChevronsLeft,
  ChevronsRight,
  ExternalLink,
  Gauge,
  Languages,
  Layers,
  Pause,
  Play,
  Radio,
  RectangleHorizontal,
  RefreshCw,
  RotateCcw,
  RotateCw,
  SkipBack,
  SkipForward,
} from "lucide-react";
import { episodeDisplayTitle } from "../../catalog/displayTitles";
import { fillText } from "../../i18n/fill";
import type { MainTexts } from "../../i18n/main";
import type { PlayingReplay } from "../../foundation/state/playerRecord";
import type { PlayerControl } from "./ControlBar";

interface FilmControlsInput {
  texts: MainTexts;
  paused: boolean;
  hasDuration: boolean;
  replay: PlayingReplay | undefined;
  previousEpisode: string;
  nextEpisode: string;
  /** A plain replay whose programme before is not known to lack an archive. */
  previousProgramme: boolean;
  nextProgramme: boolean;
  qualities: readonly string[];
  quality: number;
  android: boolean;
  /** A version choice exists or is still being read. */
  versions?: boolean;
}

interface FilmActions {
  toggle(): void;
  back(): void;
  forward(): void;
  previousEpisode(): void;
  nextEpisode(): void;
  previousProgramme(): void;
  nextProgramme(): void;
  live(): void;
  tracks(): void;
  options(): void;
  restart(): void;
  cycleQuality(): void;
  external(): void;
}

export function filmControls(c: FilmControlsInput, run: FilmActions): PlayerControl[] {
  const t = c.texts;
  const list: PlayerControl[] = [
    {
      id: "play",
      icon: c.paused ? Play : Pause,
      label: c.paused ? t.play : t.pause,
      run: run.toggle,
    },
    { id: "back", icon: RotateCcw, label: t.seekBack, run: run.back, disabled: !c.hasDuration },
    {
      id: "forward",
      icon: RotateCw,
      label: t.seekForward,
      run: run.forward,
      disabled: !c.hasDuration,
    },
  ];
  if (c.previousEpisode)
    list.push({
      id: "previous",
      icon: SkipBack,
      label: `${t.previousEpisode} · ${episodeDisplayTitle(c.previousEpisode)}`,
      run: run.previousEpisode,
    });
  if (c.nextEpisode)
    list.push({
      id: "next",
      icon: SkipForward,
      label: `${t.nextEpisode} · ${episodeDisplayTitle(c.nextEpisode)}`,
      run: run.nextEpisode,
    });
  if (c.replay && c.previousProgramme)
    list.push({
      id: "previousProgramme",
      icon: ChevronsLeft,
      label: t.previousProgramme,
      run: run.previousProgramme,
    });
  if (c.replay && c.nextProgramme)
    list.push({
      id: "nextProgramme",
      icon: ChevronsRight,
      label: t.nextProgramme,
      run: run.nextProgramme,
    });
  if (c.replay) list.push({ id: "live", icon: Radio, label: t.backToLive, run: run.live });
  list.push(
    { id: "tracks", icon: Languages, label: t.tracks, run: run.tracks, group: "more" },
    c.versions
      ? { id: "version", icon: Layers, label: t.optionsVersion, run: run.options, group: "more" }
      : {
          id: "format",
          icon: RectangleHorizontal,
          label: t.picture,
          run: run.options,
          group: "more",
        },
    {
      id: "restart",
      icon: RefreshCw,
      label: c.android ? t.restartStream : `${t.restartStream} (F1)`,
      run: run.restart,
      group: "more",
    },
  );
  if (c.qualities.length > 1) {
    const q =
      c.quality >= 0 && c.quality < c.qualities.length ? c.qualities[c.quality] : t.automatic;
    list.push({
      id: "quality",
      icon: Gauge,
      label: fillText(t.qualityIs, { q }),
      run: run.cycleQuality,
      group: "more",
    });
  }
  if (!c.android)
    list.push({
      id: "external",
      icon: ExternalLink,
      label: t.external,
      run: run.external,
      group: "more",
    });
  return list;
}
