// The on-screen keyboard: the row slides under the focus point and types.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { focusedId, openFixture, tap } from "./fixtures/nav/session.mjs";

let fixture;
let page;
before(async () => {
  fixture = await openFixture();
  page = await fixture.page("keyboard");
});
after(async () => {
  await fixture?.close();
});

const key = (value) => page.locator(`[data-search-key="${value}"]`);
const query = () => page.locator("#query").getAttribute("data-query");
const view = () =>
  page.evaluate(() => {
    const v = document.querySelector(".sk-view");
    const row = v.firstElementChild;
    const focused = document.activeElement.getBoundingClientRect();
    const box = v.getBoundingClientRect();
    return {
      before: v.hasAttribute("data-before"),
      after: v.hasAttribute("data-after"),
      transform: row.style.transform,
      scrollLeft: v.scrollLeft,
      // Where the focused key's centre sits in the view, as a share of its width.
      at: (focused.left + focused.width / 2 - box.left) / box.width,
      marks: Array.from(document.querySelectorAll("[data-d]"), (e) => [
        e.dataset.searchKey,
        e.dataset.d,
      ]),
    };
  });

test("focus on the letter a: a to d marked, the row unshifted, keys hidden on the right", async () => {
  await key(0).focus();
  const v = await view();
  assert.deepEqual(v.marks, [
    ["0", "0"],
    ["1", "1"],
    ["2", "2"],
    ["3", "3"],
  ]);
  assert.equal(v.before, false);
  assert.equal(v.after, true);
  assert.match(v.transform, /translateX\((-)?0px\)/);
});

test("moving right slides the row so the focused key stays at 40 % of the view", async () => {
  await key(0).focus();
  for (let i = 0; i < 20; i++) await tap(page, "ArrowRight");
  assert.equal(await focusedId(page), "");
  assert.equal(await key(20).evaluate((e) => e === document.activeElement), true);
  const v = await view();
  assert.equal(v.before, true);
  assert.equal(v.after, true);
  assert.equal(v.scrollLeft, 0);
  assert.ok(Math.abs(v.at - 0.4) < 0.02, `centre at ${v.at}`);
});

test("the delete key shifts the row to its end; the system key is reached and then nothing", async () => {
  await key(37).focus();
  const v = await view();
  assert.deepEqual(v.marks, [
    ["34", "3"],
    ["35", "2"],
    ["36", "1"],
    ["37", "0"],
    ["system", "1"],
  ]);
  assert.equal(v.after, false);
  assert.equal(v.before, true);
  await tap(page, "ArrowRight");
  assert.equal(await key("system").evaluate((e) => e === document.activeElement), true);
  await tap(page, "ArrowRight");
  assert.equal(await key("system").evaluate((e) => e === document.activeElement), true);
});

test("OK and Enter type the focused key once while held; space and delete work", async () => {
  await key(7).focus(); // h
  for (let i = 0; i < 4; i++) await page.keyboard.down("Enter");
  await page.keyboard.up("Enter");
  assert.equal(await query(), "h");
  await key(8).focus(); // i
  await page.evaluate(() => window.zibKey("OK", "keydown", 0));
  await page.evaluate(() => window.zibKey("OK", "keydown", 1));
  assert.equal(await query(), "hi");
  await key(36).focus();
  await tap(page, "Enter");
  await key(37).focus();
  await tap(page, "Enter");
  assert.equal(await query(), "hi");
  assert.equal(await key(37).getAttribute("data-search-last"), "");
});

test("a physical keyboard types in lower case; Backspace deletes and focus stays on the key", async () => {
  await key(3).focus();
  const start = await query();
  await page.waitForTimeout(80);
  await page.keyboard.press("Shift+Q");
  await tap(page, "Space");
  await tap(page, "7");
  assert.equal(await query(), `${start}q 7`);
  assert.equal(await key(3).evaluate((e) => e === document.activeElement), true);
  await tap(page, "Backspace");
  assert.equal(await query(), `${start}q `);
  assert.equal(await key(3).evaluate((e) => e === document.activeElement), true);
});

test("holding Left stops on the letter a; a fresh Left climbs to the menu; Down leaves the row", async () => {
  await key(3).focus();
  await page.waitForTimeout(80);
  for (let i = 0; i < 6; i++) await page.keyboard.down("ArrowLeft");
  assert.equal(await key(0).evaluate((e) => e === document.activeElement), true);
  await page.keyboard.up("ArrowLeft");
  await tap(page, "ArrowLeft");
  assert.equal(await focusedId(page), "m-search");
  await key(2).focus();
  await tap(page, "ArrowDown");
  assert.equal(await focusedId(page), "below");
  assert.deepEqual((await view()).marks, []);
  assert.deepEqual(page.errors, []);
});
