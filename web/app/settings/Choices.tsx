// A group of buttons of which the current value's is pressed (filled); a click picks at once.
import type { ReactNode } from "react";
import { Button } from "../components/Button";
import { cn } from "../components/cn";

export interface ChoiceOption<T> {
  value: T;
  label: ReactNode;
}

export interface ChoicesProps<T> {
  options: readonly ChoiceOption<T>[];
  current: T;
  onPick: (value: T) => void;
  labelledBy: string;
  size?: "default" | "lg" | "xl";
  className?: string;
}

export function Choices<T extends string>(props: ChoicesProps<T>) {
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
            key={option.value}
            type="button"
            size={size}
            variant={pressed ? "default" : "outline"}
            aria-pressed={pressed}
            data-choice={option.value}
            onClick={() => onPick(option.value)}
          >
            {option.label}
          </Button>
        );
      })}
    </div>
  );
}
