// Focus moves by geometry inside a container: arrows in content, settings and dialogs.
import { activeElement, focusAndReveal, focusables } from "./focusables";
import { layout } from "./layout";
import { linearNeighbour } from "./linear";
import { arrowSign, pickSpatial, pickWithinRow, type ArrowKey } from "./spatialPick";
import { preferPressedToggle } from "./toggles";

const EPSILON = 2;

export function moveSpatially(container: ParentNode, key: ArrowKey): boolean {
  const candidates = focusables(container);
  const active = activeElement();
  if (!active || !candidates.includes(active)) {
    if (candidates.length === 0) return false;
    focusAndReveal(candidates[0]);
    return true;
  }
  const measure = layout();
  const others = candidates.filter((element) => element !== active);
  const from = measure.rect(active);
  const picked = pickSpatial(
    from,
    others.map((element) => measure.rect(element)),
    key,
  );
  const vertical = key === "ArrowUp" || key === "ArrowDown";
  let target: HTMLElement | null = picked >= 0 ? others[picked] : null;
  if (!target && vertical) {
    // Nothing lies below or above by geometry: the next element in order, when it is further that way.
    const sign = arrowSign(key);
    const next = linearNeighbour(container, sign);
    if (next && (measure.rect(next).top - from.top) * sign > EPSILON) target = next;
  }
  if (!target) return false;
  focusAndReveal(vertical ? preferPressedToggle(target, active) : target);
  return true;
}

export function moveWithinRow(container: ParentNode, key: "ArrowLeft" | "ArrowRight"): boolean {
  const candidates = focusables(container);
  const active = activeElement();
  if (!active || !candidates.includes(active)) return false;
  const measure = layout();
  const others = candidates.filter((element) => element !== active);
  const picked = pickWithinRow(
    measure.rect(active),
    others.map((element) => measure.rect(element)),
    key,
  );
  if (picked < 0) return false;
  focusAndReveal(others[picked]);
  return true;
}
