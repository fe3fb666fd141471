// The geometry of a focus move: which rectangle an arrow key leads to. Pure, so the
// rules can be checked on fixed rectangles.
import type { Rect } from "./layout";

export type ArrowKey = "ArrowUp" | "ArrowDown" | "ArrowLeft" | "ArrowRight";

const EPSILON = 2;

const centreX = (r: Rect) => r.left + r.width / 2;
const centreY = (r: Rect) => r.top + r.height / 2;

export function isArrowKey(key: string): key is ArrowKey {
  return key === "ArrowUp" || key === "ArrowDown" || key === "ArrowLeft" || key === "ArrowRight";
}

export function arrowSign(key: ArrowKey): -1 | 1 {
  return key === "ArrowLeft" || key === "ArrowUp" ? -1 : 1;
}

function verticalOverlap(a: Rect, b: Rect): number {
  return Math.max(0, Math.min(a.top + a.height, b.top + b.height) - Math.max(a.top, b.top));
}

/**
 * The index of the candidate an arrow key moves to from `from`, or -1.
 * Vertical moves keep to the nearest row beyond the current one.
 */
export function pickSpatial(from: Rect, candidates: readonly Rect[], key: ArrowKey): number {
  const horizontal = key === "ArrowLeft" || key === "ArrowRight";
  const sign = arrowSign(key);
  const scored: { index: number; main: number; score: number; height: number }[] = [];
  candidates.forEach((r, index) => {
    const dx = centreX(r) - centreX(from);
    const dy = centreY(r) - centreY(from);
    const main = (horizontal ? dx : dy) * sign;
    if (main <= EPSILON) return;
    if (!horizontal && verticalOverlap(r, from) > Math.min(r.height, from.height) / 2) return;
    const cross = horizontal ? Math.abs(dy) : Math.min(Math.abs(dx), Math.abs(r.left - from.left));
    scored.push({ index, main, score: main + 2 * cross, height: r.height });
  });
  if (scored.length === 0) return -1;
  let pool = scored;
  if (!horizontal) {
    let nearest = Infinity;
    for (const c of scored) nearest = Math.min(nearest, c.main);
    pool = scored.filter((c) => c.main <= nearest + Math.max(c.height / 2, EPSILON));
  }
  let best = pool[0];
  for (const c of pool) if (c.score < best.score) best = c;
  return best.index;
}

/** The index of the neighbour in the same row in the key's direction, or -1. */
export function pickWithinRow(
  from: Rect,
  candidates: readonly Rect[],
  key: "ArrowLeft" | "ArrowRight",
): number {
  const sign = arrowSign(key);
  let best = -1;
  let bestDistance = Infinity;
  candidates.forEach((r, index) => {
    const sameRow = Math.abs(centreY(r) - centreY(from)) < Math.max(r.height, from.height) / 2;
    if (!sameRow || (centreX(r) - centreX(from)) * sign <= EPSILON) return;
    const distance = Math.abs(r.left - from.left);
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  });
  return best;
}
