// Page functions for the program's list and player checks, run with `program.evaluate`.
import { focusProblem } from "./focusCheck.mjs";

/** Focuses the list's first row, pressing the view's menu item again if start-up left it. */
export function focusFirstRow(name) {
  if (!document.querySelector("[data-live-list]"))
    document.querySelector(`[data-tv-region="menu"] nav button[aria-label="${name}"]`)?.click();
  const row = document.querySelector('[data-live-list] [data-catalog-index="0"]');
  row?.focus();
  return document.activeElement === row && row !== null;
}

// A page function made from two: the key, then the focus check of every remote key.
const AsyncFunction = (async () => {}).constructor;

/**
 * A key pressed and let go on the focused element; then focus must settle on a visible
 * control of the top layer (the check of lib/focusCheck.mjs), else the call fails.
 */
export const tap = new AsyncFunction(
  "key",
  `const target = document.activeElement ?? document.body;
  target.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
  target.dispatchEvent(new KeyboardEvent("keyup", { key, bubbles: true, cancelable: true }));
  const problem = await (${focusProblem})(3000);
  if (problem) throw new Error("after " + key + ": " + problem);
  return true;`,
);

/**
 * Focuses the list's first row and presses OK on it in one step: the catalogue page hands the
 * focus to its category panel as it mounts, which can land between a focus and a later press.
 */
export function enterOnFirstRow(name) {
  if (!document.querySelector("[data-live-list]"))
    document.querySelector(`[data-tv-region="menu"] nav button[aria-label="${name}"]`)?.click();
  const row = document.querySelector('[data-live-list] [data-catalog-index="0"]');
  row?.focus();
  if (row === null || document.activeElement !== row) return false;
  for (const type of ["keydown", "keyup"])
    row.dispatchEvent(new KeyboardEvent(type, { key: "Enter", bubbles: true, cancelable: true }));
  return true;
}

/** Types `query` into the search field as a user's input would change it. */
export function typeSearch(query) {
  const field = document.querySelector("[data-search-field]");
  if (!field) return false;
  const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  field.focus();
  set.call(field, query);
  field.dispatchEvent(new Event("input", { bubbles: true }));
  return true;
}
