// The film view's control layer: the title bar, the time line with its range control, and the
// control bar. Hidden controls are inert, so the focus cannot wander into them.
import type { CSSProperties, Ref } from "react";
import { X } from "lucide-react";
import { cn } from "../../foundation/components/cn";
import { ControlBar, type PlayerControl } from "./ControlBar";
import { formatClock, type TimeLine } from "./rules";

interface FilmControlsProps {
  title: string;
  shown: boolean;
  line: TimeLine;
  controls: readonly PlayerControl[];
  /** Programme seconds chosen on the range control. */
  onRange: (value: number) => void;
  onClose?: () => void;
  closeLabel: string;
  barLabel: string;
  progressLabel: string;
  layerRef: Ref<HTMLDivElement>;
  progressRef: Ref<HTMLInputElement>;
  onPointer: () => void;
}

export function FilmControls(props: FilmControlsProps) {
  const { line, shown } = props;
  return (
    <>
      <div
        data-film-top=""
        inert={!shown}
        className={cn(
          "absolute inset-x-0 top-0 z-20 flex items-center gap-4 bg-gradient-to-b from-black/80 to-transparent px-8 pb-10 pt-6 transition-opacity",
          !shown && "opacity-0",
        )}
      >
        <h2 className="min-w-0 flex-1 truncate text-2xl font-semibold text-ink" title={props.title}>
          {props.title}
        </h2>
        {props.onClose && (
          <button
            type="button"
            tabIndex={-1}
            aria-label={props.closeLabel}
            onClick={props.onClose}
            className="rounded-md p-2 text-ink hover:bg-ink/10"
          >
            <X className="h-6 w-6" aria-hidden />
          </button>
        )}
      </div>
      <div
        ref={props.layerRef}
        data-film-controls={shown ? "shown" : "hidden"}
        inert={!shown}
        onPointerDown={props.onPointer}
        onMouseMove={props.onPointer}
        className={cn(
          "absolute inset-x-0 bottom-0 z-20 bg-gradient-to-t from-black/85 to-transparent px-8 pt-16 transition-opacity",
          !shown && "opacity-0",
        )}
      >
        <div className="mb-2 flex items-center gap-4 text-ink">
          <span data-player-clock="" className="shrink-0 font-mono text-sm tabular-nums">
            {`${formatClock(line.position)} / ${formatClock(line.total)}`}
          </span>
          {line.range && (
            <input
              ref={props.progressRef}
              type="range"
              data-player-progress=""
              aria-label={props.progressLabel}
              min={0}
              max={line.range.max}
              step={1}
              value={line.range.value}
              onChange={(event) => props.onRange(Number(event.currentTarget.value))}
              // The theme's seek bar: thin at rest, a thick track with its dot when focused.
              className="tv-seek flex-1"
              style={
                {
                  "--seek": line.range.max > 0 ? line.range.value / line.range.max : 0,
                } as CSSProperties
              }
            />
          )}
        </div>
        <ControlBar controls={props.controls} label={props.barLabel} />
      </div>
    </>
  );
}
