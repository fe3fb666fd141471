// Remote keys over a column of shelves: Left and Right along a shelf, Up and Down between
// shelves, Left from the first item back to the parent region.
import { activeElement, focusables } from "../navigation/focusables";
import { isIgnoredKey } from "../navigation/keys";
import { layout } from "../navigation/layout";
import { focusParentRegion, regionOf } from "../navigation/regions";
import { isKeyRepeat } from "../navigation/repeat";
import { moveSpatially, moveWithinRow } from "../navigation/spatial";

const EPSILON = 2;

/**
 * True when focus is outside the container (or nowhere), or when another focusable of the
 * container has its vertical centre more than 2 px beyond the focused one's that way.
 */
export function hasFocusableBeyond(
  container: ParentNode & Node,
  direction: "ArrowUp" | "ArrowDown",
): boolean {
  const active = activeElement();
  if (!active || !container.contains(active)) return true;
  const measure = layout();
  const centre = (element: Element) => {
    const r = measure.rect(element);
    return r.top + r.height / 2;
  };
  const from = centre(active);
  const sign = direction === "ArrowDown" ? 1 : -1;
  return focusables(container).some(
    (element) => element !== active && (centre(element) - from) * sign > EPSILON,
  );
}

type ShelfKeyEvent = Pick<
  KeyboardEvent,
  "key" | "altKey" | "ctrlKey" | "metaKey" | "shiftKey" | "defaultPrevented" | "preventDefault"
> & { currentTarget: EventTarget | null; repeat?: boolean; nativeEvent?: object };

/** Key handler for the scroll container that holds the shelves. */
export function onShelfKeyDown(event: ShelfKeyEvent): void {
  if (isIgnoredKey(event)) return;
  const container = event.currentTarget;
  if (!(container instanceof HTMLElement)) return;
  const region = regionOf(container);
  if (!region) return;
  const { key } = event;
  if (key === "ArrowLeft" || key === "ArrowRight") {
    event.preventDefault();
    if (!moveWithinRow(container, key) && key === "ArrowLeft" && !isKeyRepeat(event)) {
      focusParentRegion(region);
    }
  } else if (key === "ArrowUp" || key === "ArrowDown") {
    // At the first and the last shelf focus stays, and the page does not scroll by itself.
    event.preventDefault();
    if (hasFocusableBeyond(container, key)) moveSpatially(container, key);
  }
}
