// Steps through a region in document order; menu and category lists stop at their ends. A
// step measures only the elements it passes, not every one of a long list.
import { activeElement, focusAndReveal, isLinearFocusable, linearCandidates } from "./focusables";

/** The active element's place among the candidates, when it is one of the linear focusables. */
function activePlace(candidates: readonly HTMLElement[]): number {
  const active = activeElement();
  const at = active ? candidates.indexOf(active) : -1;
  return at >= 0 && isLinearFocusable(candidates[at]) ? at : -1;
}

/** The first linear focusable from `start` on in the direction `d`, or null. */
function firstFrom(candidates: readonly HTMLElement[], start: number, d: -1 | 1) {
  for (let i = start; i >= 0 && i < candidates.length; i += d)
    if (isLinearFocusable(candidates[i])) return candidates[i];
  return null;
}

/** The next or previous element; none past either end; the first when nothing is focused. */
export function linearNeighbour(container: ParentNode, d: -1 | 1): HTMLElement | null {
  const candidates = linearCandidates(container);
  const at = activePlace(candidates);
  return at < 0 ? firstFrom(candidates, 0, 1) : firstFrom(candidates, at + d, d);
}

/** Moves one step, staying on the end element at either end; false for an empty region. */
export function stepFocus(region: ParentNode, d: -1 | 1): boolean {
  const candidates = linearCandidates(region);
  const at = activePlace(candidates);
  const target =
    at < 0 ? firstFrom(candidates, 0, 1) : (firstFrom(candidates, at + d, d) ?? candidates[at]);
  if (!target) return false;
  focusAndReveal(target);
  return true;
}
