// The sort and filter dialog in headless Chromium: its keys and clicks change the order
// and the filter of a film list at once, without the keys reaching the page behind it.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "./lib/browser.mjs";
import { assertFocusInTopLayer } from "./lib/focusCheck.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { buildSortFixture } from "./fixtures/sort/build.mjs";

let out;
let server;
let browser;
let page;
const errors = [];

before(async () => {
  out = await mkdtemp(join(tmpdir(), "zib-sort-fixture-"));
  await buildSortFixture(out);
  server = await serveFolder(out);
  browser = await launchBrowser({ locale: "en-GB" });
  page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(server.url);
  await page.waitForSelector("#list li");
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (out) await rm(out, { recursive: true, force: true });
});

const ids = () => page.$$eval("#list li", (items) => items.map((li) => Number(li.dataset.id)));
const focusedLine = () =>
  page.evaluate(
    () => document.activeElement?.getAttribute("data-filter-line") ?? document.activeElement?.id,
  );
const value = (line) => page.locator(`[data-filter-line="${line}"] .font-bold`).textContent();
const dialogOpen = () => page.evaluate(() => !!document.querySelector("dialog[open]"));
// Presses of one key closer than 60 ms count as a held key.
async function tap(key) {
  await page.waitForTimeout(80);
  await page.keyboard.press(key);
  await assertFocusInTopLayer(page, `after ${key}`);
}

test("the dialog orders and filters the list behind it as the keys and clicks step", async () => {
  assert.deepEqual(await ids(), [1, 2, 3, 4, 5]);
  await page.click("#open");
  await page.waitForFunction(
    () => document.activeElement?.getAttribute("data-filter-line") === "order",
  );

  await tap("ArrowRight");
  assert.deepEqual(await ids(), [4, 2, 3, 1, 5], "recently added");
  await tap("ArrowRight");
  await tap("ArrowRight");
  assert.equal(await value("order"), "A → Z");
  assert.deepEqual(await ids(), [2, 4, 5, 3, 1], "by name, without tags or accents");

  // Left on the first control would close a plain dialog: on a line it steps back.
  await tap("ArrowLeft");
  assert.ok(await dialogOpen());
  assert.equal(await focusedLine(), "order");
  assert.deepEqual(await ids(), [3, 2, 1, 4, 5], "newest release");

  await tap("ArrowDown");
  await tap("ArrowDown");
  assert.equal(await focusedLine(), "rating");
  await tap("ArrowRight");
  assert.equal(await value("rating"), "★ 6 and up");
  assert.deepEqual(await ids(), [2, 1, 4]);
  await page.click('[data-filter-line="rating"] [data-filter-back]');
  assert.equal(await value("rating"), "All");
  assert.deepEqual(await ids(), [3, 2, 1, 4, 5]);

  await page.click('[data-filter-line="uhd"]');
  assert.deepEqual(await ids(), [2], "4K only");
  await page.getByText("Clear filters").click();
  assert.deepEqual(await ids(), [3, 2, 1, 4, 5]);
  assert.equal(await focusedLine(), "order");
  assert.equal(await page.getByText("Clear filters").count(), 0);

  assert.equal(await page.textContent("#page-keys"), "0", "no arrow key reached the page");
  await tap("Escape");
  assert.equal(await dialogOpen(), false);
  assert.equal(await focusedLine(), "open");
  assert.deepEqual(await ids(), [3, 2, 1, 4, 5], "the order stays once the dialog closes");
  assert.deepEqual(errors, []);
});
