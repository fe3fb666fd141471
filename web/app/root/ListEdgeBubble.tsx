// A short bubble read out when a list's first or last item is reached.
import { useEffect, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { listEdgeStore } from "../../foundation/navigation/listEdgeStore";
import { appStore } from "../state/store";
import { listEdgeTexts } from "./listEdgeTexts";

const LIST_EDGE_SHOW_MS = 1000;

function rootFontPx(): number {
  const size = parseFloat(getComputedStyle(document.documentElement).fontSize);
  return Number.isFinite(size) && size > 0 ? size : 16;
}

/** Top of the bubble's centre: kept inside the window by one root size at the bottom, 1.25 at the top. */
export function bubbleTop(
  edge: "start" | "end" | null,
  y: number,
  f: number,
  windowHeight: number,
) {
  return Math.max(1.25 * f, Math.min(windowHeight - f, edge === "end" ? y - 0.8 * f : y));
}

export function ListEdgeBubble() {
  const { edge, count, x, y } = listEdgeStore(useShallow((s) => s));
  const locale = appStore((s) => s.locale);
  const [visible, setVisible] = useState(false);

  useEffect(() => {
    if (count === 0) return;
    setVisible(true);
    const timer = setTimeout(() => setVisible(false), LIST_EDGE_SHOW_MS);
    return () => clearTimeout(timer);
  }, [count]);

  const f = edge ? rootFontPx() : 16;
  const shown = visible && edge !== null;
  const texts = listEdgeTexts(locale);
  return (
    <div
      role="status"
      aria-live="polite"
      data-list-edge={shown ? edge : undefined}
      className="pointer-events-none fixed z-50 rounded-full bg-black/80 px-4 py-1 text-white transition-opacity"
      style={{
        left: x,
        top: bubbleTop(edge, y, f, window.innerHeight),
        transform: "translate(-50%, -50%)",
        opacity: shown ? 1 : 0,
      }}
    >
      {edge ? <span key={count}>{edge === "start" ? texts.listStart : texts.listEnd}</span> : null}
    </div>
  );
}
