// Steps through a region in document order; menu and category lists stop at their ends.
import { activeElement, focusAndReveal, linearFocusables } from "./focusables";

/** The next or previous element; none past either end; the first when nothing is focused. */
export function linearNeighbour(container: ParentNode, d: -1 | 1): HTMLElement | null {
  const list = linearFocusables(container);
  if (list.length === 0) return null;
  const active = activeElement();
  const p = active ? list.indexOf(active) : -1;
  if (p < 0) return list[0];
  const next = p + d;
  return next < 0 || next >= list.length ? null : list[next];
}

/** Moves one step, staying on the end element at either end; false for an empty region. */
export function stepFocus(region: ParentNode, d: -1 | 1): boolean {
  const list = linearFocusables(region);
  if (list.length === 0) return false;
  const active = activeElement();
  const p = active ? list.indexOf(active) : -1;
  const target = p < 0 ? list[0] : list[Math.min(list.length - 1, Math.max(0, p + d))];
  focusAndReveal(target);
  return true;
}
