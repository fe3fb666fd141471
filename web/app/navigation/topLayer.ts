// Where focus belongs when an overlay closes or the focused control goes away: the top
// open dialog, else the page's regions. Focus never stays on the body or behind a modal.
import { openDialogs } from "../components/openDialogs";
import { activeElement, focusables } from "./focusables";
import { layout } from "./layout";
import { focusRegion } from "./regions";

/** The top open dialog: the last one Modal opened, else the last open one in the document. */
export function topDialog(): HTMLDialogElement | null {
  if (typeof document === "undefined") return null;
  for (let i = openDialogs.length - 1; i >= 0; i--) {
    if (openDialogs[i].open && openDialogs[i].isConnected) return openDialogs[i];
  }
  const open = document.querySelectorAll<HTMLDialogElement>("dialog[open]");
  return open.length > 0 ? open[open.length - 1] : null;
}

/** True when the element can take focus now within the top layer. */
export function isInTopLayer(element: Element | null): boolean {
  if (!element || !element.isConnected || element === document.body) return false;
  const dialog = topDialog();
  return dialog ? dialog.contains(element) : !element.closest("dialog[open]");
}

function canFocus(element: HTMLElement): boolean {
  const container = element.parentElement;
  return !!container && focusables(container).includes(element) && isInTopLayer(element);
}

/** An element's identity across re-renders: its item id, else its element id. */
export function focusKeyOf(element: Element | null): string | null {
  return element?.getAttribute("data-focus-id") || element?.id || null;
}

/** The focusable element of `root` with that identity. */
export function byFocusKey(root: ParentNode, key: string): HTMLElement | null {
  for (const element of focusables(root)) if (focusKeyOf(element) === key) return element;
  return null;
}

function firstOf(root: ParentNode): HTMLElement | null {
  const items = focusables(root);
  return (
    items.find((element) => !element.matches("[data-tv-not-first], .g-danger")) ?? items[0] ?? null
  );
}

/** Focuses the top layer: the top dialog's first control, else the content region, else the menu. */
export function focusTopLayer(): boolean {
  const dialog = topDialog();
  if (dialog) {
    const first = firstOf(dialog);
    first?.focus({ preventScroll: true });
    return !!first;
  }
  return focusRegion("content") || focusRegion("menu");
}

/**
 * Gives focus back after an overlay closed: the element that opened it while it can take focus,
 * else the element with the same identity, else the top layer's first control.
 */
export function restoreFocus(remembered: HTMLElement | null, key = focusKeyOf(remembered)): void {
  if (remembered && canFocus(remembered)) {
    remembered.focus({ preventScroll: true });
    return;
  }
  const root: ParentNode = topDialog() ?? document;
  const same = key ? byFocusKey(root, key) : null;
  if (same && isInTopLayer(same)) same.focus({ preventScroll: true });
  else focusTopLayer();
}

/** Nothing in the top layer has focus: the body, or an element behind a modal dialog. */
export function focusIsLost(): boolean {
  return !isInTopLayer(activeElement());
}

function containerOf(element: Element): Element {
  return element.closest("dialog[open], [data-tv-region]") ?? document.body;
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
 * a focused control that leaves the document hands focus to the one now at its place.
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
          to.focus({ preventScroll: true });
        }
      } else if (!disabled && handed?.from === element && lostOrOn(handed.to)) {
        handed = null;
        if (layout().rendered(element)) element.focus({ preventScroll: true });
      }
    }
    if (!last || last.element.isConnected || !lostOrOn(null)) return;
    const { container, index } = last;
    const usable = container === document.body ? !topDialog() : isInTopLayer(container);
    if (!container.isConnected || !usable) return;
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
