// A progress bar: filled to the percent when one is known, else a pulsing two fifths.
import { cn } from "../../../foundation/components/cn";

interface ProgressBarProps {
  percent: number | undefined;
  label: string;
  wide?: boolean;
}

export function ProgressBar({ percent, label, wide = false }: ProgressBarProps) {
  const known = percent !== undefined;
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={known ? percent : undefined}
      className={cn("w-full overflow-hidden rounded-full bg-surface-3", wide ? "h-2" : "h-1.5")}
    >
      <div
        className={cn(
          "h-full origin-left rounded-full bg-brand transition-transform",
          known ? "w-full" : "w-2/5 animate-pulse",
        )}
        style={known ? { transform: `scaleX(${percent / 100})` } : undefined}
      />
    </div>
  );
}
