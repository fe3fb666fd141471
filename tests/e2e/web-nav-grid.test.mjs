// A poster grid of 10,000 films: only the rows in view are mounted, the remote keys
// move by rows, the edges are announced and wrap on a second press.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { focusedId, openFixture, status, tap } from "./fixtures/nav/session.mjs";

const COUNT = 10_000;
let fixture;
let page;
let columns;

before(async () => {
  fixture = await openFixture();
  page = await fixture.page("grid", { query: `&count=${COUNT}` });
  await page.waitForSelector("[data-catalog-index]");
  columns = await page.evaluate(() => {
    const tops = Array.from(
      document.querySelectorAll("[data-catalog-index]"),
      (e) => e.getBoundingClientRect().top,
    );
    return tops.filter((t) => t === tops[0]).length;
  });
});
after(async () => {
  await fixture?.close();
});

const current = async () =>
  Number(await page.evaluate(() => document.activeElement?.getAttribute("data-catalog-index")));
const mounted = () => page.locator("[data-catalog-index]").count();
const edge = async () => [await status(page, "edge"), Number(await status(page, "edge-count"))];

async function enterGrid() {
  await page.focus('[data-tv-region="content"]');
  await tap(page, "ArrowDown");
}

test("only the visible rows are mounted, however far the grid scrolls", async () => {
  assert.ok(columns >= 3 && columns <= 10, `columns ${columns}`);
  const rowHeight = await page.evaluate(
    () => document.querySelector("[data-catalog-index]").parentElement.offsetHeight,
  );
  const viewHeight = await page.evaluate(
    () => document.querySelector('[data-tv-region="content"]').clientHeight,
  );
  const limit = (Math.ceil(viewHeight / rowHeight) + 5) * columns;
  assert.ok((await mounted()) <= limit, `${await mounted()} mounted, limit ${limit}`);
  await enterGrid();
  await tap(page, "End");
  assert.equal(await current(), COUNT - 1);
  assert.ok((await mounted()) <= limit);
  assert.ok(await page.locator(`[data-catalog-index="${COUNT - 1}"]`).isVisible());
  await tap(page, "Home");
  assert.equal(await current(), 0);
});

test("Down moves one row; at the last row the first press announces the end, the second wraps", async () => {
  await enterGrid();
  await tap(page, "Home");
  await tap(page, "ArrowRight");
  await tap(page, "ArrowDown");
  assert.equal(await current(), columns + 1);
  const lastRowStart = Math.floor((COUNT - 1) / columns) * columns;
  await tap(page, "End");
  // The last row may be short: go to its first item, then one to the right if there is one.
  for (let i = COUNT - 1; i > lastRowStart; i--) await tap(page, "ArrowLeft");
  assert.equal(await current(), lastRowStart);
  const [, before] = await edge();
  await tap(page, "ArrowDown");
  assert.deepEqual(await edge(), ["end", before + 1]);
  assert.equal(await current(), lastRowStart);
  await tap(page, "ArrowDown");
  assert.deepEqual(await edge(), ["start", before + 2]);
  assert.equal(await current(), 0);
  await tap(page, "ArrowUp");
  assert.deepEqual(await edge(), ["start", before + 3]);
  await tap(page, "ArrowUp");
  assert.deepEqual(await edge(), ["end", before + 4]);
  assert.equal(await current(), lastRowStart);
});

test("a held Down moves row after row and stops at the end without wrapping", async () => {
  await enterGrid();
  await tap(page, "Home");
  await page.keyboard.down("ArrowDown");
  for (let i = 0; i < 9; i++) await page.keyboard.down("ArrowDown");
  await page.keyboard.up("ArrowDown");
  assert.equal(await current(), 10 * columns);
  // Held at the bottom: one announcement, no wrap.
  const lastRowStart = Math.floor((COUNT - 1) / columns) * columns;
  await tap(page, "End");
  for (let i = COUNT - 1; i > lastRowStart; i--) await tap(page, "ArrowLeft");
  const [, before] = await edge();
  await page.keyboard.down("ArrowDown");
  for (let i = 0; i < 5; i++) await page.keyboard.down("ArrowDown");
  await page.keyboard.up("ArrowDown");
  assert.equal(await current(), lastRowStart);
  assert.deepEqual(await edge(), ["end", before + 1]);
});

test("Left in the first column climbs to the categories; OK selects the focused film", async () => {
  await enterGrid();
  await tap(page, "Home");
  await tap(page, "ArrowDown");
  await tap(page, "Enter");
  assert.equal(await page.locator("#grid-box").getAttribute("data-selected"), `f${columns}`);
  await tap(page, "ArrowLeft");
  assert.equal(await focusedId(page), "c-all");
  // Back into the grid: the remembered film takes focus again.
  await page.focus('[data-tv-region="content"]');
  await tap(page, "ArrowDown");
  assert.equal(await current(), columns);
  assert.deepEqual(page.errors, []);
});
