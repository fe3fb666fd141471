// One line of the sort and filter dialog: label, value between chevrons; Left and Right,
// a click or OK step through the line's choices.
import { forwardRef, type KeyboardEvent, type MouseEvent } from "react";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { isIgnoredKey } from "../../foundation/navigation/keys";
import { cn } from "../../foundation/components/cn";
import type { FilterLine as Line } from "./sortFilterSteps";

interface FilterLineProps {
  line: Line;
  label: string;
  value: string;
  touch: boolean;
  onStep(step: 1 | -1): void;
}

export const FilterLine = forwardRef<HTMLButtonElement, FilterLineProps>(function FilterLine(
  { line, label, value, touch, onStep },
  ref,
) {
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (isIgnoredKey(event)) return;
    if (event.key !== "ArrowRight" && event.key !== "ArrowLeft") return;
    // Consumed here, so the remote-control navigation does not move the focus.
    event.preventDefault();
    event.stopPropagation();
    onStep(event.key === "ArrowRight" ? 1 : -1);
  };
  const onClick = (event: MouseEvent<HTMLButtonElement>) => {
    const target = event.target instanceof Element ? event.target : null;
    onStep(target?.closest("[data-filter-back]") ? -1 : 1);
  };
  const zone = touch ? "flex items-center self-stretch px-4" : "flex items-center px-1";
  return (
    <button
      ref={ref}
      type="button"
      data-filter-line={line}
      onKeyDown={onKeyDown}
      onClick={onClick}
      className={cn(
        "g-row flex w-full items-center justify-between gap-4 rounded-md px-4 py-2 text-left text-[1.05rem]",
        touch && "min-h-[3.5rem] py-0",
      )}
    >
      <span>{label}</span>
      <span className={cn("flex items-center", touch && "self-stretch")}>
        <span data-filter-back="" aria-hidden="true" className={zone}>
          <ChevronLeft className="h-5 w-5" />
        </span>
        <span
          className={cn(
            "text-center font-bold tabular-nums",
            touch ? "w-[6.5rem]" : "min-w-[12.5rem]",
          )}
        >
          {value}
        </span>
        <span aria-hidden="true" className={zone}>
          <ChevronRight className="h-5 w-5" />
        </span>
      </span>
    </button>
  );
});
