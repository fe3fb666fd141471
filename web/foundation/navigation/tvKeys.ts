// The page's global key handling: Back climbs regions, arrows move inside them,
// a held OK never acts twice. Dialogs and text fields keep their own keys; checkboxes do not.
import { focusables, isRangeInput, isTextInput, isToggleInput } from "./focusables";
import { setFocusMemory, screenMemoryKey } from "./focusMemory";
import { backReturn } from "./backReturn";
import { isBackKey, isIgnoredKey, OK_KEYS } from "./keys";
import { stepFocus } from "./linear";
import {
  enclosingRegion,
  focusParentRegion,
  focusRegion,
  focusRegionNextFrame,
  regionOf,
  SETTINGS_FOCUS_MEMORY,
} from "./regions";
import { isKeyRepeat } from "./repeat";
import { moveSpatially, moveWithinRow } from "./spatial";
import { isArrowKey } from "./spatialPick";
import { overlayOf, recoverFocus } from "./openings";
import { focusIsLost, focusTopLayer, topDialog } from "./topLayer";
import { appStore } from "../state/store";

const HELD_OK_KEYS = new Set(["Enter", "Select", "Accept", "OK", " "]);

/** Capture phase: a held OK key loses its default action. */
export function suppressHeldOk(event: KeyboardEvent): void {
  if (isKeyRepeat(event) && HELD_OK_KEYS.has(event.key) && !isTextInput(event.target)) {
    event.preventDefault();
  }
}

/** Remembers the position of the element focused in the settings pane. */
export function rememberSettingsFocus(event: FocusEvent): void {
  const region = enclosingRegion(event.target);
  if (!region || region.getAttribute("data-tv-region") !== "settings") return;
  const index = focusables(region).indexOf(event.target as HTMLElement);
  setFocusMemory(screenMemoryKey(SETTINGS_FOCUS_MEMORY), { index: Math.max(0, index) });
}

function clickNearestButton(target: EventTarget | null): void {
  if (target instanceof Element) target.closest<HTMLElement>("button")?.click();
}

/** A panel or toast outside the regions: arrows move among its buttons, OK presses one. */
function handleOverlayKey(event: KeyboardEvent, overlay: Element, held: boolean): void {
  const { key, target } = event;
  if (key === "ArrowLeft" || key === "ArrowRight") {
    event.preventDefault();
    moveWithinRow(overlay, key);
  } else if (key === "ArrowUp" || key === "ArrowDown") {
    event.preventDefault();
    moveSpatially(overlay, key);
  } else if (OK_KEYS.has(key)) {
    event.preventDefault();
    if (!held) clickNearestButton(target);
  }
}

export function handleTvKeyDown(event: KeyboardEvent, toggleFullscreen: () => void): void {
  if (isIgnoredKey(event)) return;
  const { key, target } = event;
  const held = isKeyRepeat(event);
  if (key === "F11") {
    event.preventDefault();
    if (!held) toggleFullscreen();
    return;
  }
  const moves = isArrowKey(key) || key === "Enter" || OK_KEYS.has(key);
  if (topDialog()) {
    // The dialog keeps its keys; one that reaches the page found focus outside the dialog.
    if (moves && focusIsLost()) {
      event.preventDefault();
      if (!recoverFocus()) focusTopLayer();
    }
    return;
  }
  const inText = isTextInput(target);
  const region = regionOf(target);
  if (isBackKey(event) && !(key === "Backspace" && inText)) {
    event.preventDefault();
    if (held) return;
    if (backReturn(region)) focusRegionNextFrame("content");
    else focusParentRegion(region);
    return;
  }
  if (inText) {
    // A one-line field has no use for Up and Down: they move on, as in a dialog.
    const oneLine = target instanceof HTMLInputElement;
    if (oneLine && (key === "ArrowUp" || key === "ArrowDown") && region) {
      event.preventDefault();
      const container = enclosingRegion(target)!;
      if (region === "content" || region === "settings") moveSpatially(container, key);
      else stepFocus(container, key === "ArrowUp" ? -1 : 1);
    }
    return;
  }
  if (isToggleInput(target) && (key === "Enter" || OK_KEYS.has(key))) {
    // Enter on a checkbox would submit its form: OK toggles it instead.
    event.preventDefault();
    if (!held) target.click();
    return;
  }
  if (isRangeInput(target) && (key === "ArrowLeft" || key === "ArrowRight")) return;
  if (!region) {
    const overlay = target instanceof Element ? overlayOf(target) : null;
    if (overlay) handleOverlayKey(event, overlay, held);
    else if (moves) {
      event.preventDefault();
      if (focusIsLost() && recoverFocus()) return;
      if (appStore.getState().view !== "home" || !focusRegion("content")) focusRegion("menu");
    }
    return;
  }
  const regionElement = enclosingRegion(target)!;
  if ((region === "content" || region === "settings") && isArrowKey(key)) {
    event.preventDefault();
    if (key === "ArrowLeft" || key === "ArrowRight") {
      if (!moveWithinRow(regionElement, key) && key === "ArrowLeft" && !held) {
        focusParentRegion(region);
      }
    } else {
      moveSpatially(regionElement, key);
    }
    return;
  }
  if (key === "ArrowLeft") {
    event.preventDefault();
    if (!held) focusParentRegion(region);
  } else if (key === "ArrowUp" || key === "ArrowDown") {
    event.preventDefault();
    stepFocus(regionElement, key === "ArrowUp" ? -1 : 1);
  } else if (key === "ArrowRight" || OK_KEYS.has(key)) {
    event.preventDefault();
    if (!held) clickNearestButton(target);
  }
}
