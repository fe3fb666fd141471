// One list of the viewer language question: a grid of toggle buttons.
import { useEffect, useRef } from "react";
import { Check } from "lucide-react";
import type { LanguageChoice } from "../../household/languageChoices";

interface LanguageOptionsProps {
  title: string;
  viewerName: string;
  choices: LanguageChoice[];
  current: string | null;
  onPick: (value: string | null) => void;
}

export function LanguageOptions({
  title,
  viewerName,
  choices,
  current,
  onPick,
}: LanguageOptionsProps) {
  const grid = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const pressed = grid.current?.querySelector<HTMLElement>('[aria-pressed="true"]');
    pressed?.focus({ preventScroll: true });
    pressed?.scrollIntoView?.({ block: "nearest", inline: "nearest" });
  }, []);

  return (
    <div className="flex flex-col gap-4">
      <h2 className="text-2xl font-semibold">{title}</h2>
      <p>{viewerName}</p>
      <div
        ref={grid}
        className="grid gap-3"
        style={{ gridTemplateColumns: "repeat(auto-fill, minmax(12rem, 1fr))" }}
      >
        {choices.map((choice) => {
          const pressed = choice.value === current;
          return (
            <button
              key={choice.value ?? ""}
              type="button"
              data-language-option={choice.value ?? ""}
              aria-pressed={pressed}
              className="flex items-center justify-between gap-2"
              onClick={() => onPick(choice.value)}
            >
              <span>{choice.label}</span>
              {pressed ? <Check aria-hidden="true" /> : null}
            </button>
          );
        })}
      </div>
    </div>
  );
}
