// A plot paragraph that gives way first when its column runs short, and hides once less than
// one line of it would show.
import { useLayoutEffect, useRef, useState } from "react";
import { cn } from "./cn";

interface ShrinkingPlotProps {
  text: string;
  className?: string;
}

export function ShrinkingPlot({ text, className }: ShrinkingPlotProps) {
  const ref = useRef<HTMLParagraphElement>(null);
  const [visible, setVisible] = useState(true);
  useLayoutEffect(() => {
    const paragraph = ref.current;
    if (!paragraph || typeof ResizeObserver !== "function") return;
    const check = () => {
      const line = parseFloat(getComputedStyle(paragraph).lineHeight);
      const height = paragraph.getBoundingClientRect().height;
      setVisible(!(Number.isFinite(line) && height + 0.5 < line));
    };
    const observer = new ResizeObserver(check);
    observer.observe(paragraph);
    check();
    return () => observer.disconnect();
  }, []);
  return (
    <p
      ref={ref}
      data-shrinking-plot
      style={{ flexShrink: 100 }}
      className={cn(
        "min-h-0 overflow-hidden text-ink-soft leading-relaxed max-h-[9.75em]",
        !visible && "invisible",
        className,
      )}
    >
      {text}
    </p>
  );
}
