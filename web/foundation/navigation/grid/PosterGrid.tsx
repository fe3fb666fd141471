// The poster grid of the film and series views: virtual, only the rows in view mounted.
import { useCallback, useRef, type ReactNode } from "react";
import { GridPoster, type PosterFields } from "./GridPoster";
import { useGridNavigation } from "./useGridNavigation";

interface PosterGridProps<T> {
  items: readonly T[];
  memoryKey: string;
  poster(item: T): PosterFields;
  onSelect(item: T): void;
  label: string;
  emptyLabel: ReactNode;
}

export function PosterGrid<T>({
  items,
  memoryKey,
  poster,
  onSelect,
  label,
  emptyLabel,
}: PosterGridProps<T>) {
  const latest = useRef({ items, onSelect, poster });
  latest.current = { items, onSelect, poster };
  const idOf = useCallback((item: T) => latest.current.poster(item).id, []);
  // Stable, so posters do not re-render when the caller passes a new onSelect.
  const select = useCallback((item: T) => latest.current.onSelect(item), []);
  const selectIndex = useCallback((index: number) => {
    const item = latest.current.items[index];
    if (item !== undefined) latest.current.onSelect(item);
  }, []);
  const nav = useGridNavigation(items, idOf, memoryKey, true, select);
  const { virtual, index: currentIndex } = nav;
  const { start, end, columns, columnWidth, rowHeight, gap, totalHeight } = virtual;

  const tiles: ReactNode[] = [];
  for (let i = start; i < end; i++) {
    const row = Math.floor(i / columns);
    const column = i % columns;
    tiles.push(
      <div
        key={i}
        className="absolute"
        style={{
          top: row * rowHeight,
          left: column * (columnWidth + gap),
          width: columnWidth,
          height: rowHeight - gap,
        }}
      >
        <GridPoster
          index={i}
          current={i === currentIndex}
          poster={poster(items[i])}
          pictures={virtual.settled}
          onSelectIndex={selectIndex}
          onFocusIndex={nav.onFocusIndex}
        />
      </div>,
    );
  }

  return (
    <div
      ref={virtual.ref}
      data-catalog-root=""
      data-tv-region="content"
      tabIndex={0}
      aria-label={label}
      onScroll={virtual.onScroll}
      onKeyDown={nav.onKeyDown}
      className="min-h-0 flex-1 overflow-y-auto px-[1.5rem] pb-[1rem] pt-[0.75rem]"
    >
      {items.length > 0 ? (
        <div data-poster-grid="" className="relative" style={{ height: totalHeight }}>
          {tiles}
        </div>
      ) : typeof emptyLabel === "string" ? (
        <p className="text-center">{emptyLabel}</p>
      ) : (
        emptyLabel
      )}
    </div>
  );
}
