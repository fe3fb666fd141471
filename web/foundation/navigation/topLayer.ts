// The top layer: the top open dialog, else the page's regions. Focus never stays on the body
// or behind a modal.
import { openDialogs } from "../components/openDialogs";
import { activeElement, focusables } from "./focusables";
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

/** The element can take focus now and lies in the top layer. */
export function canFocus(element: HTMLElement): boolean {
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

/** Nothing in the top layer has focus: the body, or an element behind a modal dialog. */
export function focusIsLost(): boolean {
  return !isInTopLayer(activeElement());
}
