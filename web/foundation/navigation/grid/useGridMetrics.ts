// Measures a list's scroll container and derives its columns, rows and the window of
// items to render; keeps the scroll offset in the list's focus memory.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type RefObject,
} from "react";
import { getFocusMemory, setFocusMemory } from "../focusMemory";
import { isPhone } from "../device";
import { gridSizes, virtualWindow } from "./gridMath";

export const TV_SCALE_CHANGE_EVENT = "tv-scale-change";

interface GridMetricsOptions {
  count: number;
  grid?: boolean;
  resetKey?: unknown;
  memoryKey?: string;
}

export interface GridMetrics {
  ref: RefObject<HTMLDivElement | null>;
  gap: number;
  scale: number;
  start: number;
  end: number;
  totalHeight: number;
  columns: number;
  columnWidth: number;
  rowHeight: number;
  /** The first frame of the current list is out (always, outside a poster grid). */
  settled: boolean;
  onScroll(): void;
  scrollToIndex(index: number): void;
}

interface Measured {
  width: number;
  height: number;
  top: number;
  scale: number;
}

const INITIAL: Measured = { width: 900, height: 600, top: 0, scale: 1 };

function rootScale(): number {
  const size = parseFloat(getComputedStyle(document.documentElement).fontSize);
  return Number.isFinite(size) && size > 0 ? size / 16 : 1;
}

function readContainer(element: HTMLElement): Measured {
  const style = getComputedStyle(element);
  const padding = (parseFloat(style.paddingLeft) || 0) + (parseFloat(style.paddingRight) || 0);
  return {
    width: Math.max(1, element.clientWidth - padding),
    height: element.clientHeight || 600,
    top: element.scrollTop,
    scale: rootScale(),
  };
}

export function useGridMetrics({
  count,
  grid = false,
  resetKey,
  memoryKey,
}: GridMetricsOptions): GridMetrics {
  const ref = useRef<HTMLDivElement | null>(null);
  const [measured, setMeasured] = useState<Measured>(INITIAL);
  const restoring = useRef(false);
  const frame = useRef(0);

  const measure = useCallback(() => {
    const element = ref.current;
    if (!element) return;
    const next = readContainer(element);
    setMeasured((m) =>
      m.width === next.width &&
      m.height === next.height &&
      m.top === next.top &&
      m.scale === next.scale
        ? m
        : next,
    );
  }, []);

  useLayoutEffect(() => {
    measure();
    const element = ref.current;
    const observer =
      typeof ResizeObserver === "function" && element ? new ResizeObserver(() => measure()) : null;
    if (observer && element) observer.observe(element);
    window.addEventListener("resize", measure);
    window.addEventListener(TV_SCALE_CHANGE_EVENT, measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener("resize", measure);
      window.removeEventListener(TV_SCALE_CHANGE_EVENT, measure);
      cancelAnimationFrame(frame.current);
      frame.current = 0;
    };
  }, [measure]);

  const { width, height, scale, top } = measured;
  const phone = isPhone();
  const viewportWidth = typeof window === "undefined" ? width : window.innerWidth;
  const sizes = useMemo(
    () => gridSizes({ width, height, scale, viewportWidth, phone, grid }),
    [width, height, scale, viewportWidth, phone, grid],
  );

  // A new list, another memory key or a new size: back to the remembered offset.
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    restoring.current = true;
    element.scrollTop = memoryKey ? getFocusMemory(memoryKey).top : 0;
    measure();
    const restored = requestAnimationFrame(() => {
      restoring.current = false;
    });
    return () => cancelAnimationFrame(restored);
  }, [resetKey, memoryKey, width, height, scale, measure]);

  const onScroll = useCallback(() => {
    const element = ref.current;
    if (!element || restoring.current) return;
    if (memoryKey) setFocusMemory(memoryKey, { top: element.scrollTop });
    if (frame.current) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = 0;
      measure();
    });
  }, [memoryKey, measure]);

  const { columns, rowHeight } = sizes;
  const scrollToIndex = useCallback(
    (index: number) => {
      const element = ref.current;
      if (!element) return;
      const rowTop = Math.floor(index / columns) * rowHeight;
      const view = element.clientHeight;
      const margin = Math.min(rowHeight, Math.max(0, (view - rowHeight) / 2));
      const topMargin = grid ? 0 : margin;
      const bottomMargin = grid ? 32 * scale : margin;
      const offset = element.scrollTop;
      if (rowTop - topMargin < offset) {
        element.scrollTop = Math.max(0, rowTop - topMargin);
      } else if (rowTop + rowHeight > offset + view - bottomMargin) {
        element.scrollTop = rowTop + rowHeight - view + bottomMargin;
      }
      if (memoryKey) setFocusMemory(memoryKey, { top: element.scrollTop });
      measure();
    },
    [columns, rowHeight, grid, scale, memoryKey, measure],
  );

  // A new list in a poster grid first draws only the rows in view; the rows around them, which
  // the next moves need, and its pictures follow once that frame is on screen (the frame after
  // it has begun), so they never hold it up.
  const [filled, setFilled] = useState({ list: resetKey, key: memoryKey });
  const full = !grid || (filled.list === resetKey && filled.key === memoryKey);
  useEffect(() => {
    if (full) return;
    let frame = 0;
    let timer = 0;
    frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => {
        timer = window.setTimeout(() => setFilled({ list: resetKey, key: memoryKey }), 0);
      });
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [full, resetKey, memoryKey]);

  const visible = virtualWindow(count, columns, rowHeight, top, height, full ? 2 : 0);
  return { ref, ...sizes, scale, ...visible, settled: full, onScroll, scrollToIndex };
}
