// Keeps focus alive while the page changes under it: a control that turns disabled, a control
// that leaves the document, and an overlay or region that leaves with the focus inside.
import { activeElement, focusables } from "./focusables";
import { layout } from "./layout";
import { noteHandOff, OVERLAY_ATTRIBUTE, openingOf, returnFocus } from "./openings";
import { focusRegion, regionOf } from "./regions";
import { isInTopLayer, topDialog } from "./topLayer";

const CONTAINER = `dialog[open], [${OVERLAY_ATTRIBUTE}], [data-tv-region]`;

function containerOf(element: Element): Element {
  return element.closest(CONTAINER) ?? document.body;
}

/** The focus was inside a container that left: its way back, or the region now in its place. */
function containerLeft(container: Element): void {
  const opening = openingOf(container);
  if (opening) returnFocus(opening);
  else {
    const region = regionOf(container);
    if (region) focusRegion(region);
  }
}

/** The focusable nearest to an element in document order inside its container, later first. */
function neighbourOf(element: Element): HTMLElement | null {
  const items = focusables(containerOf(element)).filter((item) => item !== element);
  const after = items.find(
    (item) => element.compareDocumentPosition(item) & Node.DOCUMENT_POSITION_FOLLOWING,
  );
  return after ?? items[items.length - 1] ?? null;
}

/**
 * Keeps focus alive while controls change under it: a focused control that becomes disabled hands
 * focus to its neighbour and takes it back when enabled again, unless focus moved on meanwhile;
 * a focused control that leaves the document hands focus to the one now at its place; one that
 * leaves with its whole overlay goes back the way the overlay opened.
 */
export function installFocusKeeper(): () => void {
  let last: { element: HTMLElement; container: Element; index: number } | null = null;
  let handed: { from: HTMLElement; to: HTMLElement } | null = null;
  const onFocusIn = (event: FocusEvent) => {
    const element = event.target;
    if (!(element instanceof HTMLElement)) return;
    const container = containerOf(element);
    last = { element, container, index: focusables(container).indexOf(element) };
    if (handed && element !== handed.to) handed = null;
  };
  const lostOrOn = (element: Element | null) => {
    const active = activeElement();
    return !active || active === element || !isInTopLayer(active);
  };
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      const element = record.target;
      if (record.type !== "attributes" || !(element instanceof HTMLElement)) continue;
      const disabled = element.hasAttribute("disabled");
      if (disabled && last?.element === element && lostOrOn(element)) {
        const to = neighbourOf(element);
        if (to) {
          handed = { from: element, to };
          // Set after the move: the focus change would drop it.
          to.focus({ preventScroll: true });
          noteHandOff(element, to);
        }
      } else if (!disabled && handed?.from === element && lostOrOn(handed.to)) {
        handed = null;
        if (layout().rendered(element)) element.focus({ preventScroll: true });
      }
    }
    if (!last || last.element.isConnected || !lostOrOn(null)) return;
    const { container, index } = last;
    if (!container.isConnected) {
      last = null;
      containerLeft(container);
      return;
    }
    const usable = container === document.body ? !topDialog() : isInTopLayer(container);
    if (!usable) return;
    const items = focusables(container);
    const at = items[Math.min(index, items.length - 1)];
    if (at) at.focus({ preventScroll: true });
  });
  observer.observe(document.documentElement, {
    subtree: true,
    childList: true,
    attributes: true,
    attributeFilter: ["disabled"],
  });
  document.addEventListener("focusin", onFocusIn);
  return () => {
    observer.disconnect();
    document.removeEventListener("focusin", onFocusIn);
  };
}
