// A row of buttons of which the current value's one is pressed; a click sets the value at once.
import type { ReactNode } from "react";
import { Button } from "../components/Button";

export interface Choice<T> {
  value: T;
  label: ReactNode;
}

export interface ChoiceRowProps<T> {
  choices: readonly Choice<T>[];
  current: T | undefined;
  onPick: (value: T) => void;
  /** The id of the heading that names the group. */
  labelledBy?: string;
}

export function ChoiceRow<T extends string | number | boolean>({
  choices,
  current,
  onPick,
  labelledBy,
}: ChoiceRowProps<T>) {
  return (
    <div role="group" aria-labelledby={labelledBy} className="flex flex-wrap gap-3">
      {choices.map((choice) => {
        const pressed = choice.value === current;
        return (
          <Button
            key={String(choice.value)}
            type="button"
            variant={pressed ? "default" : "outline"}
            aria-pressed={pressed}
            data-choice={String(choice.value)}
            onClick={() => onPick(choice.value)}
          >
            {choice.label}
          </Button>
        );
      })}
    </div>
  );
}
