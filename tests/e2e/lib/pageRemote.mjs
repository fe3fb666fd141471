// Page functions for the program's list and player checks, run with `program.evaluate`.

/** Focuses the list's first row, pressing the view's menu item again if start-up left it. */
export function focusFirstRow(name) {
  if (!document.querySelector("[data-live-list]"))
    document.querySelector(`[data-tv-region="menu"] nav button[aria-label="${name}"]`)?.click();
  const row = document.querySelector('[data-live-list] [data-catalog-index="0"]');
  row?.focus();
  return document.activeElement === row && row !== null;
}

/** A key pressed and let go on the focused element. */
export function tap(key) {
  const target = document.activeElement ?? document.body;
  target.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
  target.dispatchEvent(new KeyboardEvent("keyup", { key, bubbles: true, cancelable: true }));
  return true;
}
