// The engine of virtual lists and poster grids: the current item, its memory per
// list, and the remote keys with their rule at the edges (the first press announces
// the edge, a second press wraps around, a held key never wraps).
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from "react";
import { precedingContentActions } from "../contentActions";
import { focusAndReveal } from "../focusables";
import { getFocusMemory, setFocusMemory } from "../focusMemory";
import { isIgnoredKey, OK_KEYS } from "../keys";
import { announceListEdge } from "../listEdgeStore";
import { enclosingRegion, focusParentRegion, TV_ENTER_EVENT } from "../regions";
import { isKeyRepeat } from "../repeat";
import { enterGridFromHeader, moveGridRow } from "./gridMath";
import { useGridMetrics, type GridMetrics } from "./useGridMetrics";

interface GridNavigation {
  virtual: GridMetrics;
  index: number;
  onFocusIndex(index: number): void;
  onKeyDown(event: ReactKeyboardEvent<HTMLElement>): void;
  moveTo(index: number): void;
}

interface PendingEdge {
  index: number;
  up: boolean;
}

const clampIndex = (index: number, count: number) =>
  count <= 0 ? 0 : Math.min(count - 1, Math.max(0, Math.floor(index) || 0));

function rememberedIndex<T>(
  items: readonly T[],
  idOf: (item: T) => string,
  memoryKey: string,
): number {
  const memory = getFocusMemory(memoryKey);
  if (memory.id !== undefined) {
    const found = items.findIndex((item) => idOf(item) === memory.id);
    if (found >= 0) return found;
  }
  return clampIndex(memory.index, items.length);
}

function itemElement(container: HTMLElement | null, index: number): HTMLElement | null {
  return container?.querySelector<HTMLElement>(`[data-catalog-index="${index}"]`) ?? null;
}

export function useGridNavigation<T>(
  items: readonly T[],
  idOf: (item: T) => string,
  memoryKey: string,
  grid: boolean,
  onSelect: (item: T) => void,
  onRight?: () => void,
): GridNavigation {
  const virtual = useGridMetrics({ count: items.length, grid, resetKey: items, memoryKey });
  const [index, setIndex] = useState(() =>
    clampIndex(getFocusMemory(memoryKey).index, items.length),
  );
  const pendingEdge = useRef<PendingEdge | null>(null);
  const pendingFocus = useRef<number | null>(null);

  // Everything the stable callbacks and listeners read.
  const latest = useRef({ items, idOf, memoryKey, grid, onSelect, onRight, index, virtual });
  latest.current = { items, idOf, memoryKey, grid, onSelect, onRight, index, virtual };

  useLayoutEffect(() => {
    setIndex(rememberedIndex(items, idOf, memoryKey));
  }, [items, idOf, memoryKey]);

  const remember = useCallback((i: number) => {
    const { items: list, idOf: id, memoryKey: key } = latest.current;
    setIndex(i);
    const item = list[i];
    if (item !== undefined) setFocusMemory(key, { index: i, id: id(item) });
  }, []);

  const onFocusIndex = useCallback((i: number) => remember(i), [remember]);

  const moveTo = useCallback(
    (target: number) => {
      pendingEdge.current = null;
      const { items: list, virtual: v } = latest.current;
      const container = v.ref.current;
      if (list.length === 0) {
        container?.focus({ preventScroll: true });
        return;
      }
      const i = clampIndex(target, list.length);
      v.scrollToIndex(i);
      remember(i);
      const element = itemElement(container, i);
      if (element) {
        pendingFocus.current = null;
        element.focus({ preventScroll: true });
      } else {
        pendingFocus.current = i;
      }
    },
    [remember],
  );

  // An item that was not rendered yet takes focus once the window includes it.
  useLayoutEffect(() => {
    if (pendingFocus.current === null) return;
    const element = itemElement(virtual.ref.current, pendingFocus.current);
    if (!element) return;
    pendingFocus.current = null;
    element.focus({ preventScroll: true });
  });

  // Entering the region focuses the remembered item.
  useEffect(() => {
    const root = virtual.ref.current?.closest("[data-catalog-root]");
    if (!root) return;
    const onEnter = (event: Event) => {
      event.preventDefault();
      moveTo(latest.current.index);
    };
    root.addEventListener(TV_ENTER_EVENT, onEnter);
    return () => root.removeEventListener(TV_ENTER_EVENT, onEnter);
  }, [virtual.ref, moveTo]);

  const announce = useCallback((edge: "start" | "end") => {
    const container = latest.current.virtual.ref.current;
    if (container) announceListEdge(container, edge);
  }, []);

  // Header actions above a list: Down enters the first row, Up the last one.
  useEffect(() => {
    const container = virtual.ref.current;
    const region = container ? enclosingRegion(container) : null;
    if (!container || !region || region === container) return;
    const onKey = (event: KeyboardEvent) => {
      if (isIgnoredKey(event)) return;
      const actions = precedingContentActions(container);
      const position = actions.indexOf(event.target as HTMLElement);
      if (position < 0) return;
      const { items: list, index: current, virtual: v } = latest.current;
      const held = isKeyRepeat(event);
      const { key } = event;
      if (key === "ArrowDown" || key === "ArrowUp") {
        const entry = enterGridFromHeader(
          current,
          list.length,
          v.columns,
          key === "ArrowUp" ? -1 : 1,
          held,
        );
        if (entry) {
          moveTo(entry.index);
          if (entry.wrapped) announce(entry.wrapped);
        }
      } else if (key === "ArrowLeft") {
        if (position > 0) focusAndReveal(actions[position - 1]);
        else if (!held) focusParentRegion("content");
      } else if (key === "ArrowRight") {
        if (position < actions.length - 1) focusAndReveal(actions[position + 1]);
      } else {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    };
    region.addEventListener("keydown", onKey);
    return () => region.removeEventListener("keydown", onKey);
  }, [virtual.ref, moveTo, announce]);

  const onKeyDown = useCallback(
    (event: ReactKeyboardEvent<HTMLElement>) => {
      if (isIgnoredKey(event)) return;
      const { items: list, index: current, grid: isGrid, virtual: v } = latest.current;
      const container = v.ref.current;
      const target = event.target as HTMLElement;
      const onContainer = target === container;
      const onItem = !onContainer && !!target.closest?.("[data-catalog-index]");
      if (!container || (!onContainer && !onItem)) return;
      const { key } = event;
      const held = isKeyRepeat(event);
      const count = list.length;
      const columns = v.columns;
      const handled = () => {
        event.preventDefault();
        event.stopPropagation();
      };

      if (key === "Home" || key === "End") {
        handled();
        moveTo(key === "Home" ? 0 : count - 1);
      } else if (key === "ArrowUp" || key === "ArrowDown") {
        handled();
        if (onContainer) {
          moveTo(current);
          return;
        }
        const up = key === "ArrowUp";
        const row = Math.floor(current / columns);
        const rows = Math.ceil(count / columns);
        const header = up && !held && row === 0 ? precedingContentActions(container) : [];
        const result = moveGridRow(current, count, columns, up ? -1 : 1, held, header.length > 0);
        const atEdge = up ? row === 0 : row === rows - 1;
        const pending = pendingEdge.current;
        const announced = pending !== null && pending.index === current && pending.up === up;
        if (result.header) {
          focusAndReveal(header[0]);
        } else if (rows >= 2 && atEdge && (held || !announced)) {
          if (!announced) announce(up ? "start" : "end");
          pendingEdge.current = { index: current, up };
        } else {
          moveTo(result.index);
          if (result.wrapped) announce(result.wrapped);
        }
      } else if (key === "ArrowLeft") {
        handled();
        if (isGrid && current % columns !== 0) moveTo(current - 1);
        else if (!held) focusParentRegion("content");
      } else if (key === "ArrowRight") {
        handled();
        if (isGrid) {
          if (current % columns !== columns - 1 && current < count - 1) moveTo(current + 1);
        } else if (!held) {
          latest.current.onRight?.();
        }
      } else if (OK_KEYS.has(key) || (key === "Enter" && onContainer)) {
        handled();
        const item = list[current];
        if (!held && item !== undefined) latest.current.onSelect(item);
      }
    },
    [moveTo, announce],
  );

  return { virtual, index, onFocusIndex, onKeyDown, moveTo };
}
