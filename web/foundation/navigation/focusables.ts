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

/** What may be a linear focusable, in document order, before any is measured. */
export function linearCandidates(container: ParentNode): HTMLElement[] {
  return Array.from(container.querySelectorAll<HTMLElement>(FOCUSABLE));
}

/** One of `linearCandidates` that `linearFocusables` keeps. */
export function isLinearFocusable(element: HTMLElement): boolean {
  return (
    !element.matches("a[href]") &&
    !element.closest("[hidden], [inert]") &&
    layout().rendered(element)
  );
}

// Inputs that are controls, not fields: they never keep the arrows or OK for themselves.
const CONTROL_TYPES = new Set(["checkbox", "radio", "range", "button", "submit", "reset", "image"]);

/** A field that keeps its keys for typing: text-like inputs, text areas, selects, editable text. */
export function isTextInput(element: unknown): boolean {
  if (!(element instanceof Element)) return false;
  if (element instanceof HTMLInputElement) return !CONTROL_TYPES.has(element.type);
  if (element.matches("textarea, select")) return true;
  return element instanceof HTMLElement && element.isContentEditable;
}

/** A checkbox or a radio button: OK toggles it. */
export function isToggleInput(element: unknown): element is HTMLInputElement {
  return (
    element instanceof HTMLInputElement && (element.type === "checkbox" || element.type === "radio")
  );
}

/** A range slider keeps Left and Right to change its value. */
export function isRangeInput(element: unknown): element is HTMLInputElement {
  return element instanceof HTMLInputElement && element.type === "range";
}

/** The container holds text the viewer typed (a filled text field). */
export function holdsTypedText(container: ParentNode): boolean {
  for (const field of container.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>(
    "input, textarea",
  )) {
    if (isTextInput(field) && field.value !== "") return true;
  }
  return false;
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
