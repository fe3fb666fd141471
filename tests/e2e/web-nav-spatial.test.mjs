// Focus moves on a fixed layout in Chromium's own layout engine.
//   a   b   c
//   d   e (wide)
//   s1  s2 (pressed)
//               f
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { focusedId, openFixture, tap } from "./fixtures/nav/session.mjs";

let fixture;
let page;
before(async () => {
  fixture = await openFixture();
  page = await fixture.page("spatial");
});
after(async () => {
  await fixture?.close();
});

const moves = [
  ["b", "ArrowDown", "e", "the element whose left edge lines up"],
  ["c", "ArrowDown", "e", "the nearest row first"],
  ["a", "ArrowDown", "d", "straight down"],
  ["d", "ArrowDown", "s2", "a segmented choice is entered on its pressed option"],
  ["e", "ArrowDown", "s2", "the pressed option is also the nearest"],
  ["s2", "ArrowLeft", "s1", "along the segmented row"],
  ["s2", "ArrowDown", "f", "the next row further down"],
  ["e", "ArrowUp", "b", "up from a wide element"],
  ["a", "ArrowRight", "b", "along the row"],
  ["c", "ArrowRight", "c", "nothing to the right: focus stays"],
  ["a", "ArrowUp", "a", "nothing above: focus stays"],
  ["a", "ArrowLeft", "m-second", "Left at the row start climbs to the menu"],
  ["f", "ArrowLeft", "m-second", "Left with nothing in the row climbs too"],
];

for (const [from, key, expected, why] of moves) {
  test(`${from} ${key} -> ${expected} (${why})`, async () => {
    await page.focus(`#${from}`);
    await tap(page, key);
    assert.equal(await focusedId(page), expected);
  });
}

test("from the page body, the first arrow on the home view lands in the content", async () => {
  await page.evaluate(() => document.activeElement?.blur());
  await tap(page, "ArrowDown");
  assert.equal(await focusedId(page), "a");
});

test("menu ends do not wrap", async () => {
  await page.focus("#m-second");
  const seen = [];
  for (const key of ["ArrowDown", "ArrowDown", "ArrowUp", "ArrowUp", "ArrowUp"]) {
    await tap(page, key);
    seen.push(await focusedId(page));
  }
  assert.deepEqual(seen, ["m-third", "m-third", "m-second", "m-first", "m-first"]);
});
