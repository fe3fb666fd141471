// The row of player controls: the film view's toolbar of buttons, or the live view's menu bar
// with one selected item (the screen's keys move and run the selection).
import { useState, type ComponentType, type FocusEvent } from "react";
import { useIsPhone } from "../../foundation/display/deviceClasses";
import { cn } from "../../foundation/components/cn";
import { appStore } from "../../household/state/store";
import { shortControlLabel } from "./playerControlTexts";

export interface PlayerControl {
  id: string;
  icon: ComponentType<{ className?: string; "aria-hidden"?: boolean }>;
  label: string;
  short?: string;
  run: () => void;
  disabled?: boolean;
  /** Menu mode: choosing it keeps the menu open. */
  stay?: boolean;
  /** "more" puts it into the second group. */
  group?: string;
}

interface ControlBarProps {
  controls: readonly PlayerControl[];
  /** Menu mode: the selected control's id ("" for none). */
  selected?: string;
  label: string;
  onPick?: (control: PlayerControl) => void;
}

type Align = "start" | "center" | "end";

function CurrentLabel({ text, align }: { text: string; align: Align }) {
  return (
    <span
      data-control-label=""
      className={cn(
        "pointer-events-none absolute top-full mt-1 max-w-[60vw] truncate whitespace-nowrap text-sm text-ink",
        align === "start" && "left-0",
        align === "end" && "right-0",
        align === "center" && "left-1/2 -translate-x-1/2",
      )}
    >
      {text}
    </span>
  );
}

export function ControlBar({ controls, selected, label, onPick }: ControlBarProps) {
  const phone = useIsPhone();
  const locale = appStore((s) => s.locale);
  const [focused, setFocused] = useState("");
  const menu = selected !== undefined;
  const current = menu ? selected : focused;
  const main = controls.filter((c) => c.group !== "more");
  const more = controls.filter((c) => c.group === "more");
  const first = controls[0]?.id;
  const last = controls[controls.length - 1]?.id;

  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocused("");
  };

  const item = (control: PlayerControl) => {
    const Icon = control.icon;
    const isCurrent = current === control.id;
    const align: Align = control.id === first ? "start" : control.id === last ? "end" : "center";
    const inner = (
      <>
        <Icon className="h-6 w-6" aria-hidden />
        {phone ? (
          <span data-control-short="" className="mt-1 block text-xs text-ink-soft">
            {shortControlLabel(locale, control)}
          </span>
        ) : (
          isCurrent && <CurrentLabel text={control.label} align={align} />
        )}
      </>
    );
    const look = cn(
      "relative flex min-w-11 flex-col items-center justify-center rounded-md p-2 text-ink",
      "hover:bg-ink/10 focus-visible:bg-ink focus-visible:text-on-focus disabled:opacity-40",
      isCurrent && menu && "bg-ink text-on-focus",
      control.disabled && "opacity-40",
    );
    if (menu)
      return (
        <div
          key={control.id}
          role="menuitem"
          tabIndex={-1}
          aria-label={control.label}
          aria-disabled={control.disabled || undefined}
          data-selected={isCurrent || undefined}
          data-player-key={control.id}
          className={look}
          onClick={() => onPick?.(control)}
        >
          {inner}
        </div>
      );
    return (
      <button
        key={control.id}
        type="button"
        aria-label={control.label}
        title={control.label}
        disabled={control.disabled}
        data-player-key={control.id}
        data-play-button={control.id === "play" ? "" : undefined}
        className={look}
        onFocus={() => setFocused(control.id)}
        onClick={() => control.run()}
      >
        {inner}
      </button>
    );
  };

  const groups = [main, more].filter((g) => g.length > 0);
  return (
    <div
      role={menu ? "menubar" : "toolbar"}
      aria-label={label}
      data-control-bar={menu ? "menu" : "toolbar"}
      className="flex items-start justify-between gap-6 pb-7"
      onBlur={menu ? undefined : onBlur}
    >
      {groups.map((group, i) => (
        <div
          key={i}
          className="flex items-center gap-1"
          data-control-group={i === 0 ? "main" : "more"}
        >
          {group.map(item)}
        </div>
      ))}
    </div>
  );
}
