// A view opened from a card of another view ("See all" on home): Back from its lists goes
// back to that card instead of climbing into the view's own panels. Held until the view
// changes by any other way.
import { appStore } from "../state/store";
import type { View } from "../state/types";
import type { TvRegion } from "./regions";

interface BackReturn {
  /** The view Back returns to, and the item id of the element to focus there. */
  to: View;
  focusKey: string;
  /** The view that was opened. */
  over: View;
}

let held: BackReturn | null = null;
let arrived: { view: View; focusKey: string } | null = null;

/** Called right after switching to `over`: Back there returns to `to` and its element. */
export function holdBackReturn(over: View, to: View, focusKey: string): void {
  held = { over, to, focusKey };
}

/**
 * Back from a list of the held view: switches back and answers true. The view returned to
 * asks `takeArrival` for the element to focus once it shows.
 */
export function backReturn(region: TvRegion | undefined): boolean {
  if (!held || (region !== "content" && region !== "categories")) return false;
  if (appStore.getState().view !== held.over) return false;
  const { to, focusKey } = held;
  held = null;
  arrived = { view: to, focusKey };
  appStore.getState().setView(to);
  return true;
}

/** The item id to focus in `view` after a Back return to it, once. */
export function takeArrival(view: View): string | null {
  if (arrived?.view !== view) return null;
  const { focusKey } = arrived;
  arrived = null;
  return focusKey;
}

appStore.subscribe((state, previous) => {
  if (state.view === previous.view) return;
  if (held && state.view !== held.over) held = null;
  if (arrived && state.view !== arrived.view) arrived = null;
});
