// Back, held keys, the host key bridge and the remote's own keys, on the fixture's
// menu -> categories -> settings screen, with trusted key events in Chromium.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { clicks, focusedId, openFixture, status, tap, tvKey } from "./fixtures/nav/session.mjs";

let fixture;
before(async () => {
  fixture = await openFixture();
});
after(async () => {
  await fixture?.close();
});

async function regions() {
  const page = await fixture.page("regions");
  await page.focus("#s-apply");
  return page;
}

describe("Back", () => {
  test("climbs settings -> categories -> menu, and nothing lies above the menu", async () => {
    const page = await regions();
    const seen = [];
    for (let i = 0; i < 3; i++) {
      await tap(page, "Escape");
      seen.push(await focusedId(page));
    }
    assert.deepEqual(seen, ["c-general", "m-settings", "m-settings"]);
    await page.close();
  });

  test("Backspace in a text field deletes and stays; Escape in the field climbs", async () => {
    const page = await regions();
    await page.focus("#s-name");
    await tap(page, "End");
    await tap(page, "Backspace");
    assert.equal(await page.inputValue("#s-name"), "abc");
    assert.equal(await focusedId(page), "s-name");
    await tap(page, "Escape");
    assert.equal(await focusedId(page), "c-general");
    await page.close();
  });

  for (const [name, keyEvent] of [
    ["Samsung's 10009", { keyCode: 10009 }],
    ["webOS's 461", { keyCode: 461 }],
    ["the browser Back key", { key: "BrowserBack", keyCode: 166 }],
  ]) {
    test(`a remote sending ${name} acts as Back`, async () => {
      const page = await regions();
      await tvKey(page, keyEvent);
      assert.equal(await focusedId(page), "c-general");
      await page.close();
    });
  }
});

describe("held keys", () => {
  test("a held Down runs through the menu and stops at its end; Up at the top stays", async () => {
    const page = await regions();
    await page.focus("#m-home");
    await tap(page, "ArrowUp");
    assert.equal(await focusedId(page), "m-home");
    await page.keyboard.down("ArrowDown");
    await page.keyboard.down("ArrowDown"); // held: the platform flags the repeat
    assert.equal(await focusedId(page), "m-settings");
    for (let i = 0; i < 3; i++) await page.keyboard.down("ArrowDown");
    await page.keyboard.up("ArrowDown");
    assert.equal(await focusedId(page), "m-help");
    await page.close();
  });

  test("a held OK acts once, by Enter, by the remote's Select and by Right", async () => {
    const page = await regions();
    for (const key of ["Enter", "ArrowRight"]) {
      await page.focus("#c-display");
      const before = await clicks(page, "c-display");
      for (let i = 0; i < 4; i++) await page.keyboard.down(key);
      await page.keyboard.up(key);
      assert.equal((await clicks(page, "c-display")) - before, 1, key);
    }
    await page.focus("#c-display");
    const before = await clicks(page, "c-display");
    await tvKey(page, { key: "Select", up: false });
    for (let i = 0; i < 3; i++) await tvKey(page, { key: "Select", repeat: true, up: false });
    await tvKey(page, { key: "Select" });
    assert.equal((await clicks(page, "c-display")) - before, 1, "Select");
    await page.close();
  });

  test("a remote that never flags repeats: a second press without a release counts as held", async () => {
    const page = await regions();
    await page.focus("#s-apply");
    await tap(page, "Shift"); // the page has now seen a key release
    const escape = { key: "Escape", code: "Escape", keyCode: 27 };
    await tvKey(page, { ...escape, up: false });
    assert.equal(await focusedId(page), "c-general");
    await page.waitForTimeout(200);
    await tvKey(page, { ...escape, up: false });
    assert.equal(await focusedId(page), "c-general", "held: no second climb");
    await tvKey(page, escape);
    await page.waitForTimeout(200);
    await tvKey(page, escape);
    assert.equal(await focusedId(page), "m-settings", "released, then pressed again");
    await page.close();
  });
});

describe("host key bridge", () => {
  test('zibKey("Enter", ...) from the page\'s global reaches the focused element, and does not press it', async () => {
    const page = await regions();
    await page.focus("#s-apply");
    await page.evaluate(() => window.zibKey("Enter", "keydown", 0));
    const last = await page.evaluate(() => window.__keys.at(-1));
    assert.deepEqual(last, { key: "Enter", target: "s-apply", repeat: false, trusted: false });
    assert.equal(await clicks(page, "s-apply"), 0);
    await page.evaluate(() => window.zibKey("OK", "keydown", 0));
    assert.equal(await clicks(page, "s-apply"), 1);
    await page.close();
  });

  test("injected moves act like real keys; a count above zero is a held key", async () => {
    const page = await regions();
    await page.focus("#s-apply");
    await page.evaluate(() => window.zibKey("ArrowRight", "keydown", 0));
    assert.equal(await focusedId(page), "s-reset");
    await page.evaluate(() => window.zibKey("ArrowLeft", "keydown", 3));
    assert.equal(await focusedId(page), "s-apply");
    await page.evaluate(() => window.zibKey("ArrowLeft", "keydown", 3));
    assert.equal(await focusedId(page), "s-apply", "a held Left never climbs");
    await page.evaluate(() => window.zibKey("Escape", "keydown", 2));
    assert.equal(await focusedId(page), "s-apply", "a held Back does nothing");
    await page.evaluate(() => window.zibKey("Escape", "keydown", 0));
    assert.equal(await focusedId(page), "c-general");
    await page.close();
  });
});

describe("remote keys", () => {
  test("the red key and its numeric code alone mean restart; Guide and TV switch to live TV", async () => {
    const page = await regions();
    await page.evaluate(() => (window.__actions.length = 0));
    await tvKey(page, { key: "ColorF0Red", keyCode: 403 });
    await tvKey(page, { keyCode: 403 });
    await tvKey(page, { key: "Guide" });
    assert.deepEqual(await page.evaluate(() => window.__actions), ["restart", "restart", "guide"]);
    assert.equal(await status(page, "view"), "live");
    await page.close();
  });

  test("F11 toggles full screen once while held", async () => {
    const page = await regions();
    for (let i = 0; i < 3; i++) await page.keyboard.down("F11");
    await page.keyboard.up("F11");
    assert.equal(await page.evaluate(() => window.__fullscreen), 1);
    await page.close();
  });
});
