// A group of buttons of which the current value's is pressed (filled); a click picks at once.
import type { ReactNode } from "react";
import { Button } from "./Button";
import { cn } from "./cn";

interface ChoiceOption<T> {
  value: T;
  label: ReactNode;
}

interface ChoicesProps<T> {
  options: readonly ChoiceOption<T>[];
  current: T | undefined;
  onPick: (value: T) => void;
  /** The id of the heading that names the group. */
  labelledBy?: string;
  size?: "default" | "lg" | "xl";
  className?: string;
}

export function Choices<T extends string | number | boolean>(props: ChoicesProps<T>) {
  const { options, current, onPick, labelledBy, size, className } = props;
  return (
    <div
      role="group"
      aria-labelledby={labelledBy}
      className={cn("flex flex-wrap gap-3", className)}
    >
      {options.map((option) => {
        const pressed = option.value === current;
        return (
          <Button
            key={String(option.value)}
            type="button"
            size={size}
            variant={pressed ? "default" : "outline"}
            aria-pressed={pressed}
            data-choice={String(option.value)}
            onClick={() => onPick(option.value)}
          >
            {option.label}
          </Button>
        );
      })}
    </div>
  );
}
