// The one rule for a closing overlay (dialog, page, player, panel, toast with buttons): focus
// goes back to what opened it while it is there and still the same item, else to the element
// of the same item id, else to what opened the overlay the opener lay in, else to the top
// layer's first control.
import { activeElement } from "./focusables";
import {
  byFocusKey,
  canFocus,
  focusKeyOf,
  focusTopLayer,
  isInTopLayer,
  topDialog,
} from "./topLayer";

/** Marks an overlay that is no dialog element: a panel or a toast with buttons. */
export const OVERLAY_ATTRIBUTE = "data-overlay";
const OVERLAY = `dialog, [${OVERLAY_ATTRIBUTE}]`;

export interface Opening {
  opener: HTMLElement | null;
  /** The opener's item id when it opened. */
  key: string | null;
  /** The overlay the opener lay in: its own opening is the next way back. */
  within: Element | null;
}

const openings = new WeakMap<Element, Opening>();
// The last overlay that closed and where its focus went, until focus moves on from there.
let lastClosed: Opening | null = null;
let returnedTo: Element | null = null;
// Chains are short (a page over a page over a list); this only stops a cycle.
const MAX_HOPS = 8;

// What had focus before the latest focus move: the opener, when an overlay took focus as it
// mounted, before it could note its opening.
let previous: Element | null = null;
// A control that turned disabled while it worked (a check that opens a dialog when done)
// handed its focus to a neighbour: it is still the one the viewer pressed.
let handOff: { from: HTMLElement; to: HTMLElement } | null = null;
if (typeof document !== "undefined")
  document.addEventListener("focusin", (event) => {
    previous = event.relatedTarget instanceof Element ? event.relatedTarget : null;
    if (event.target !== returnedTo) lastClosed = null;
    if (handOff && event.target !== handOff.to) handOff = null;
  });

/** The focus keeper moved the focus off a control that turned disabled. */
export function noteHandOff(from: HTMLElement, to: HTMLElement): void {
  handOff = { from, to };
}

/** Records how `overlay` opened: from `opener`, the focused element by default. */
export function noteOpening(
  overlay: Element | null,
  opener: Element | null = activeElement(),
): Opening {
  let from = overlay && opener && overlay.contains(opener) ? previous : opener;
  if (handOff && from === handOff.to && handOff.from.isConnected) from = handOff.from;
  const element = from instanceof HTMLElement && from !== document.body ? from : null;
  const within = element?.closest(OVERLAY) ?? null;
  const opening = {
    opener: element,
    key: focusKeyOf(element),
    within: within === overlay ? null : within,
  };
  if (overlay) openings.set(overlay, opening);
  return opening;
}

export function openingOf(overlay: Element): Opening | null {
  return openings.get(overlay) ?? null;
}

function stillOpen(overlay: Element): boolean {
  return overlay.isConnected && (!(overlay instanceof HTMLDialogElement) || overlay.open);
}

/** Where an opening gives focus back, or null when only the top layer's first control is left. */
export function returnTarget(opening: Opening | null): HTMLElement | null {
  const root: ParentNode = topDialog() ?? document;
  let at = opening;
  for (let hop = 0; at && hop < MAX_HOPS; hop++) {
    const { opener, key } = at;
    if (opener && canFocus(opener) && focusKeyOf(opener) === key) return opener;
    const same = key ? byFocusKey(root, key) : null;
    if (same && isInTopLayer(same)) return same;
    if (!at.within || stillOpen(at.within)) return null;
    at = openings.get(at.within) ?? null;
  }
  return null;
}

/** Gives focus back after an overlay closed. */
export function returnFocus(opening: Opening | null): void {
  const target = returnTarget(opening);
  lastClosed = opening;
  returnedTo = target;
  if (target) target.focus({ preventScroll: true });
  else focusTopLayer();
}

/**
 * A key found nothing focused in the top layer, and nothing took the focus since an overlay
 * gave it back (the element it went to went away): that overlay's way back again, once.
 */
export function recoverFocus(): boolean {
  const target = returnTarget(lastClosed);
  lastClosed = null;
  if (!target) return false;
  returnedTo = target;
  target.focus({ preventScroll: true });
  return true;
}

/** The overlay, dialog or marked element, that holds `element`. */
export function overlayOf(element: Element): Element | null {
  return element.closest(OVERLAY);
}
