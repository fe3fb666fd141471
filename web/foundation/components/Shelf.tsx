// A titled row of items. The track does not scroll by itself: focus on an item brings that
// item to where the first one starts, so the focused item always sits at the same place.
import { useRef, type FocusEvent, type ReactNode } from "react";
import { isTouch } from "../display/deviceClasses";

interface ShelfProps {
  title: string;
  count?: ReactNode;
  children?: ReactNode;
}

/** The scroll offset that puts the item where the first item starts, within the track. */
export function shelfScrollOffset(
  itemLeft: number,
  firstLeft: number,
  scrollWidth: number,
  clientWidth: number,
): number {
  const max = Math.max(0, scrollWidth - clientWidth);
  return Math.max(0, Math.min(max, itemLeft - firstLeft));
}

export function Shelf({ title, count, children }: ShelfProps) {
  const track = useRef<HTMLDivElement>(null);

  const onFocus = (event: FocusEvent<HTMLDivElement>) => {
    const element = track.current;
    // Touch devices scroll shelves by hand.
    if (!element || isTouch() || !(event.target instanceof Element)) return;
    const item = event.target.closest<HTMLElement>("[data-shelf-item]");
    if (!item || item.parentElement !== element) return;
    const first = element.querySelector<HTMLElement>(":scope > [data-shelf-item]") ?? item;
    element.scrollLeft = shelfScrollOffset(
      item.offsetLeft,
      first.offsetLeft,
      element.scrollWidth,
      element.clientWidth,
    );
  };

  return (
    <section className="g-shelf" aria-label={title}>
      <h2 className="g-shelf-title">
        <span>{title}</span>
        {count != null ? <span className="g-shelf-count">{count}</span> : null}
      </h2>
      <div ref={track} className="g-shelf-track hide-scrollbar" onFocus={onFocus}>
        {children}
      </div>
    </section>
  );
}
