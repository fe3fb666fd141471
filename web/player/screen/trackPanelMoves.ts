// Where an arrow key moves the focus inside the tracks panel: within a column of tracks,
// across a row of choices by visual line, and on to the next group that has items.
import { layout } from "../../foundation/navigation/layout";

export const TRACK_ITEM = "[data-track-item]";
/** A group of items: a column (tracks) or a row (choices, picture modes). */
const TRACK_GROUP = "[data-track-group]";

type Arrow = "ArrowUp" | "ArrowDown" | "ArrowLeft" | "ArrowRight";

const itemsOf = (group: Element) => Array.from(group.querySelectorAll<HTMLElement>(TRACK_ITEM));

export function groupsWithItems(panel: Element): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(TRACK_GROUP)).filter(
    (g) => itemsOf(g).length > 0,
  );
}

/** A group's entry item: its checked one, else its first. */
export function entryItem(group: Element): HTMLElement | null {
  const items = itemsOf(group);
  return items.find((i) => i.getAttribute("aria-checked") === "true") ?? items[0] ?? null;
}

function neighbourGroup(panel: Element, group: Element, step: 1 | -1): HTMLElement | null {
  const groups = groupsWithItems(panel);
  const next = groups[groups.indexOf(group as HTMLElement) + step];
  return next ? entryItem(next) : null;
}

/** The item on the nearest visual line above or below, with the nearest left edge. */
function lineNeighbour(items: HTMLElement[], from: HTMLElement, step: 1 | -1): HTMLElement | null {
  const measure = layout();
  const top = measure.rect(from).top;
  const left = measure.rect(from).left;
  let lineTop: number | null = null;
  for (const item of items) {
    const t = measure.rect(item).top;
    if ((t - top) * step <= 0) continue;
    if (lineTop === null || (t - lineTop) * step < 0) lineTop = t;
  }
  if (lineTop === null) return null;
  let best: HTMLElement | null = null;
  let bestDistance = Infinity;
  for (const item of items) {
    const r = measure.rect(item);
    if (r.top !== lineTop) continue;
    const distance = Math.abs(r.left - left);
    if (distance < bestDistance) [best, bestDistance] = [item, distance];
  }
  return best;
}

/** The item the key moves to from `from`, or null to stay. */
export function trackPanelMove(
  panel: Element,
  from: HTMLElement,
  key: Arrow,
  repeat: boolean,
): HTMLElement | null {
  const group = from.closest(TRACK_GROUP);
  if (!group) return null;
  const items = itemsOf(group);
  const at = items.indexOf(from);
  const row = group.getAttribute("data-track-group") === "row";
  const along = row ? ["ArrowLeft", "ArrowRight"] : ["ArrowUp", "ArrowDown"];
  if (along.includes(key)) {
    const step = key === along[0] ? -1 : 1;
    return items[at + step] ?? null;
  }
  const step = key === "ArrowUp" || key === "ArrowLeft" ? -1 : 1;
  if (!row) return neighbourGroup(panel, group, step);
  const line = lineNeighbour(items, from, step);
  if (line) return line;
  return repeat ? null : neighbourGroup(panel, group, step);
}
