// Keys inside a dialog: the remote never reaches the page behind it. Back steps back, arrows
// move within the dialog, OK clicks, Tab goes round inside it; F11 alone passes through to
// the page's handler.
import type { KeyboardEvent as ReactKeyboardEvent } from "react";
import {
  focusables,
  holdsTypedText,
  isRangeInput,
  isTextInput,
  isToggleInput,
} from "../navigation/focusables";
import { isBackKey, isIgnoredKey, OK_KEYS } from "../navigation/keys";
import { isKeyRepeat } from "../navigation/repeat";
import { moveSpatially, moveWithinRow } from "../navigation/spatial";

interface DialogKeyOptions {
  mediaNavigation: boolean;
  rows: boolean;
  /** onBack, then onClose unless onBack answered truthy. */
  stepBack(): void;
}

/** Tab and Shift+Tab go round within the dialog instead of leaving it at either end. */
function wrapTab(event: ReactKeyboardEvent<HTMLDialogElement>, dialog: HTMLDialogElement): void {
  const items = focusables(dialog);
  if (items.length === 0) return;
  const index = items.indexOf(event.target as HTMLElement);
  const backwards = event.shiftKey;
  if (index === -1 || (backwards ? index === 0 : index === items.length - 1)) {
    event.preventDefault();
    items[backwards ? items.length - 1 : 0].focus();
  }
}

export function handleDialogKeyDown(
  event: ReactKeyboardEvent<HTMLDialogElement>,
  dialog: HTMLDialogElement,
  { mediaNavigation, rows, stepBack }: DialogKeyOptions,
): void {
  const { key, target } = event;
  if (key === "F11") return;
  event.stopPropagation();
  if (
    key === "Tab" &&
    !event.defaultPrevented &&
    !event.altKey &&
    !event.ctrlKey &&
    !event.metaKey
  ) {
    wrapTab(event, dialog);
    return;
  }
  if (isIgnoredKey(event)) return;
  const inText = isTextInput(target);
  const held = isKeyRepeat(event);
  const horizontal = key === "ArrowLeft" || key === "ArrowRight";
  const vertical = key === "ArrowUp" || key === "ArrowDown";

  if (isBackKey(event) && !(key === "Backspace" && inText)) {
    event.preventDefault();
    if (!held) stepBack();
    return;
  }
  if ((horizontal || vertical) && !focusables(dialog).includes(target as HTMLElement)) {
    // The dialog itself has focus: the first arrow only brings focus into it.
    event.preventDefault();
    moveSpatially(dialog, key);
    return;
  }
  if (isRangeInput(target) && horizontal) return;
  if (!mediaNavigation && !inText && horizontal) {
    event.preventDefault();
    // Left from the leftmost control closes a plain dialog, unless it would drop typed text.
    if (!moveWithinRow(dialog, key) && key === "ArrowLeft" && !held && !holdsTypedText(dialog)) {
      stepBack();
    }
    return;
  }
  if (mediaNavigation && !inText && (horizontal || vertical)) {
    event.preventDefault();
    if (rows && horizontal) moveWithinRow(dialog, key);
    else moveSpatially(dialog, key);
    return;
  }
  if (vertical) {
    event.preventDefault();
    moveSpatially(dialog, key);
    return;
  }
  if (isToggleInput(target) && (OK_KEYS.has(key) || key === "Enter")) {
    // Enter on a checkbox would submit its form: OK toggles it instead.
    event.preventDefault();
    if (!held) target.click();
    return;
  }
  if (!inText && OK_KEYS.has(key)) {
    event.preventDefault();
    if (!held && target instanceof Element) {
      target.closest<HTMLElement>("button, a[href]")?.click();
    }
  }
}
