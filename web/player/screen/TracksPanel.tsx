// The side panel for audio and subtitle tracks ("tracks"), or a choice and the picture fit
// ("options"), with its own remote keys and an idle close.
import { useEffect, useRef } from "react";
import { X } from "lucide-react";
import { isTouch } from "../../foundation/display/deviceClasses";
import { appStore } from "../../household/state/store";
import type { PictureMode } from "../../foundation/state/types";
import { mainTexts } from "../../i18n/main";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import { SELECT_KEYS } from "./rules";
import { TrackColumn, type TrackItem } from "./TrackColumn";
import { entryItem, groupsWithItems, TRACK_ITEM, trackPanelMove } from "./trackPanelMoves";

export const TRACKS_PANEL_IDLE_MS = 20_000;
const PICTURE_MODES: readonly PictureMode[] = ["fit", "fill", "stretch"];

export interface TrackChoice {
  title: string;
  items: readonly TrackItem[];
  note?: string;
}

export interface TracksPanelProps {
  audio: readonly string[];
  audioIndex: number;
  subtitles: readonly string[];
  /** -1 = off. */
  subtitleIndex: number;
  onAudio: (index: number) => void;
  onSubtitles: (index: number) => void;
  picture?: PictureMode;
  onPicture?: (mode: PictureMode) => void;
  details: string;
  choice?: TrackChoice;
  section: "tracks" | "options";
  optionsTitle?: string;
  onClose: () => void;
}

const ARROWS = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"]);

export function TracksPanel(props: TracksPanelProps) {
  const { section, choice, onPicture, picture = "fit", details } = props;
  const locale = appStore((s) => s.locale);
  const t = mainTexts(locale);
  const ref = useRef<HTMLElement>(null);
  const latest = useRef(props);
  latest.current = props;
  const idle = useRef<() => void>(() => {});

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const restart = () => {
      if (timer !== null) clearTimeout(timer);
      if (!isTouch()) timer = setTimeout(() => latest.current.onClose(), TRACKS_PANEL_IDLE_MS);
    };
    idle.current = restart;
    restart();
    return () => {
      if (timer !== null) clearTimeout(timer);
    };
  }, []);

  useEffect(() => {
    const panel = ref.current;
    const group = panel && groupsWithItems(panel)[0];
    const item = group && entryItem(group);
    item?.focus({ preventScroll: true });
    item?.scrollIntoView?.({ block: "nearest" });
  }, [section]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const panel = ref.current;
      if (!panel || event.altKey || event.ctrlKey || event.metaKey) return;
      const select = SELECT_KEYS.has(event.key);
      if (!select && !ARROWS.has(event.key)) return;
      event.preventDefault();
      event.stopPropagation();
      idle.current();
      const active = document.activeElement;
      if (
        !(active instanceof HTMLElement) ||
        !panel.contains(active) ||
        !active.matches(TRACK_ITEM)
      ) {
        panel.querySelector<HTMLElement>(TRACK_ITEM)?.focus({ preventScroll: true });
        return;
      }
      if (select) {
        if (!event.repeat) active.click();
        return;
      }
      const target = trackPanelMove(panel, active, event.key as "ArrowUp", event.repeat);
      target?.focus({ preventScroll: true });
      target?.scrollIntoView?.({ block: "nearest" });
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const title = section === "options" && props.optionsTitle ? props.optionsTitle : t.tracks;
  const pictureNames: Record<PictureMode, string> = {
    fit: t.pictureFit,
    fill: t.pictureFill,
    stretch: t.pictureStretch,
  };

  return (
    <aside
      ref={ref}
      aria-label={title}
      data-tracks-panel={section}
      onPointerDown={() => idle.current()}
      className="absolute inset-y-0 right-0 z-30 flex w-[min(36rem,92vw)] flex-col gap-5 overflow-y-auto bg-surface-2/95 p-6 text-ink"
    >
      <div className="flex items-center justify-between gap-4">
        <h2 className="truncate text-xl font-semibold">{title}</h2>
        <button
          type="button"
          tabIndex={-1}
          aria-label={seriesControlsTexts(locale).controls.close}
          onClick={() => props.onClose()}
          className="rounded-md p-2 hover:bg-ink/10"
        >
          <X className="h-5 w-5" aria-hidden />
        </button>
      </div>
      {section === "tracks" ? (
        <div className="flex gap-6">
          <TrackColumn
            title={t.audio}
            empty={props.audio.length === 0 ? t.noAudio : ""}
            items={props.audio.map((label, i) => ({
              label,
              checked: i === props.audioIndex,
              pick: () => props.onAudio(i),
            }))}
          />
          <TrackColumn
            title={t.subtitles}
            empty={props.subtitles.length === 0 ? t.noSubtitles : ""}
            items={[
              { label: t.off, checked: props.subtitleIndex < 0, pick: () => props.onSubtitles(-1) },
              ...props.subtitles.map((label, i) => ({
                label,
                checked: i === props.subtitleIndex,
                pick: () => props.onSubtitles(i),
              })),
            ]}
          />
        </div>
      ) : (
        <>
          {choice && (
            <div>
              <TrackColumn row title={choice.title} items={choice.items} empty="" />
              {choice.note && <p className="mt-2 text-sm text-ink-soft">{choice.note}</p>}
            </div>
          )}
          {onPicture && (
            <TrackColumn
              row
              columns={3}
              title={t.picture}
              titleHidden={title === t.picture}
              empty=""
              items={PICTURE_MODES.map((mode) => ({
                label: pictureNames[mode],
                checked: mode === picture,
                pick: () => onPicture(mode),
              }))}
            />
          )}
        </>
      )}
      {details && (
        <p className="font-mono text-xs text-ink-faint" data-tracks-details="">
          {details}
        </p>
      )}
    </aside>
  );
}
