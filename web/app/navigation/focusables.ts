// What can take focus inside a container, and the one way a move focuses an element.
import { layout } from "./layout";

const FOCUSABLE =
  'button:not([disabled]), a[href], input:not([disabled]):not([type="hidden"]), select:not([disabled]), [tabindex="0"]';

/** Rendered focusable elements of the container, in document order, outside hidden or inert parts. */
export function focusables(container: ParentNode): HTMLElement[] {
  const measure = layout();
  const found: HTMLElement[] = [];
  for (const element of container.querySelectorAll<HTMLElement>(FOCUSABLE)) {
    if (element.closest("[hidden], [inert]")) continue;
    if (measure.rendered(element)) found.push(element);
  }
  return found;
}

/** The set the linear steps use: the focusables without links. */
export function linearFocusables(container: ParentNode): HTMLElement[] {
  return focusables(container).filter((element) => !element.matches("a[href]"));
}

export function isTextInput(element: unknown): boolean {
  if (!(element instanceof Element)) return false;
  if (element.matches("input, textarea, select")) return true;
  return element instanceof HTMLElement && element.isContentEditable;
}

/** Focuses without the browser's own scroll, then brings the element into view as little as needed. */
export function focusAndReveal(element: HTMLElement): void {
  element.focus({ preventScroll: true });
  element.scrollIntoView?.({ block: "nearest", inline: "nearest" });
}

export function activeElement(): HTMLElement | null {
  const active = document.activeElement;
  return active instanceof HTMLElement && active !== document.body ? active : null;
}
