// The remote's invariant, for every end-to-end check that presses keys: after each key,
// focus is on a visible control inside the top layer (the top modal dialog when one is open,
// else the page) — never the body, never a container, never behind a modal.
//
//   import { assertFocusInTopLayer, remoteKey } from "./lib/focusCheck.mjs";
//   await remoteKey(program, "ArrowDown");             // a key, then the check
//   await assertFocusInTopLayer(page, "after Down");   // page: a program or a browser page
import assert from "node:assert/strict";

/**
 * Runs in the page: null once focus is sound, else what is wrong with it after `settleMs`
 * (focus may pass through the body for a frame while a screen changes).
 */
export async function focusProblem(settleMs = 0) {
  const problem = () => {
    const active = document.activeElement;
    if (!active || active === document.body || active === document.documentElement)
      return "nothing has focus (the body)";
    const label = (active.getAttribute("aria-label") ?? active.textContent ?? "").trim();
    const name = `<${active.tagName.toLowerCase()}> "${label.slice(0, 40)}"`;
    // A control, or an element the page put in the tab order (a list that moves a selection
    // among its rows). A region holds focus itself only while it has no control to give it.
    const control = active.matches(
      "button:not([disabled]), a[href], input:not([disabled]):not([type=hidden]), select:not([disabled]), textarea:not([disabled])",
    );
    const ordered = active.tabIndex >= 0 && active.hasAttribute("tabindex");
    const inner = Array.from(
      active.querySelectorAll(
        ":is(button:not([disabled]), a[href], input:not([disabled]):not([type=hidden]), select, textarea, [tabindex]):not([tabindex='-1'])",
      ),
    ).find((e) => e.getClientRects().length > 0);
    const emptyRegion = active.hasAttribute("data-tv-region") && !inner;
    if (!control && !ordered && !active.isContentEditable && !emptyRegion)
      return `focus is on an element that is no control: ${name}`;
    if (!control && inner)
      return `focus is on a container while a control inside it could take it: ${name}`;
    if (active.closest("[hidden], [inert]")) return `focus is inside a hidden part: ${name}`;
    if (active.getClientRects().length === 0 || getComputedStyle(active).visibility === "hidden")
      return `focus is on an invisible element: ${name}`;
    const modal = (dialog) => {
      try {
        return dialog.matches(":modal");
      } catch {
        return true;
      }
    };
    const modals = Array.from(document.querySelectorAll("dialog[open]")).filter(modal);
    const top = modals[modals.length - 1];
    if (top && !top.contains(active)) return `focus is behind the open dialog: ${name}`;
    return null;
  };
  const until = performance.now() + settleMs;
  let found = problem();
  while (found && performance.now() < until) {
    await new Promise((resolve) => requestAnimationFrame(resolve));
    found = problem();
  }
  return found;
}

/** Asserts the invariant in `page` (anything with `evaluate(fn, arg)`); `when` names the moment. */
export async function assertFocusInTopLayer(page, when = "", settleMs = 3000) {
  const problem = await page.evaluate(focusProblem, settleMs);
  assert.equal(problem, null, when ? `${when}: ${problem}` : problem);
}

/** Presses and releases `key` on the focused element, as a remote's host does, then checks. */
export async function remoteKey(page, key) {
  await page.evaluate((name) => {
    const target = document.activeElement ?? document.body;
    for (const type of ["keydown", "keyup"])
      target.dispatchEvent(new KeyboardEvent(type, { key: name, bubbles: true, cancelable: true }));
  }, key);
  await assertFocusInTopLayer(page, `after ${key}`);
}

/** Presses `key` until the focused element matches `selector`; at most `max` presses. */
export async function remoteKeyTo(page, key, selector, max = 25) {
  const there = () =>
    page.evaluate((s) => {
      const active = document.activeElement;
      return !!active && (active.matches(s) || !!active.querySelector(s));
    }, selector);
  for (let i = 0; i < max && !(await there()); i++) await remoteKey(page, key);
  assert.ok(await there(), `${key} never reached ${selector}`);
}

/** Runs in the page: the arrow keys that lead from the focused element towards `selector`. */
function towards(selector) {
  const target = document.querySelector(selector);
  const active = document.activeElement;
  if (!target || !active) return null;
  if (active.matches(selector) || active.contains(target) || target.contains(active)) return [];
  const a = active.getBoundingClientRect();
  const b = target.getBoundingClientRect();
  const dx = b.left + b.width / 2 - (a.left + a.width / 2);
  const dy = b.top + b.height / 2 - (a.top + a.height / 2);
  const vertical = dy > 0 ? "ArrowDown" : "ArrowUp";
  const horizontal = dx > 0 ? "ArrowRight" : "ArrowLeft";
  const overlap = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0;
  return overlap ? [horizontal, vertical] : [vertical, horizontal];
}

/**
 * Walks focus to `selector` as a viewer looking at the screen would: an arrow towards it,
 * the other axis when that one does not move; every key checked. At most `max` keys.
 */
export async function remoteWalkTo(page, selector, max = 40) {
  const at = () =>
    page.evaluate(() => {
      const active = document.activeElement;
      if (!active) return "";
      const r = active.getBoundingClientRect();
      return `${r.left},${r.top},${r.width},${r.height} ${active.outerHTML.length}`;
    });
  for (let i = 0; i < max; i++) {
    const keys = await page.evaluate(towards, selector);
    assert.ok(keys, `${selector} is not on screen`);
    if (keys.length === 0) return;
    const before = await at();
    await remoteKey(page, keys[0]);
    if ((await at()) === before) await remoteKey(page, keys[1]);
  }
  assert.fail(`the arrows never reached ${selector}`);
}
