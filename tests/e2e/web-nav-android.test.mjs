// The Android host's Back button, with a small fake of the host installed in the page.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { focusedId, openFixture } from "./fixtures/nav/session.mjs";

let fixture;
let fakeHost;
before(async () => {
  fixture = await openFixture();
  fakeHost = await readFile(new URL("./fixtures/nav/fakeAndroidHost.js", import.meta.url), "utf8");
});
after(async () => {
  await fixture?.close();
});

async function onTelevision() {
  const page = await fixture.page("regions", { init: fakeHost });
  await page.waitForFunction(() => window.__fakeHost.ready());
  return page;
}
const back = (page) => page.evaluate(() => window.__fakeHost.back());
const exits = (page) =>
  page.evaluate(
    () => window.__fakeHost.calls.filter((c) => c === "plugin:zibplayer|exit_app").length,
  );

test("on a television, Back climbs like Escape; at the menu a notice, then a second press leaves", async () => {
  const page = await onTelevision();
  assert.ok(
    await page.evaluate(() => window.__fakeHost.calls.includes("plugin:zibplayer|device_info")),
  );
  await page.focus("#s-apply");
  await back(page);
  assert.equal(await focusedId(page), "c-general");
  await back(page);
  assert.equal(await focusedId(page), "m-settings");
  await back(page);
  const notice = page.locator("[data-back-to-exit]");
  assert.equal(await notice.getAttribute("role"), "status");
  assert.equal(await notice.textContent(), "Press Back again to exit ZibTV");
  assert.equal(await exits(page), 0);
  await back(page);
  assert.equal(await exits(page), 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("with a dialog open, Back cancels the dialog and never leaves", async () => {
  const page = await onTelevision();
  await page.click("#s-open");
  await page.waitForSelector("dialog[open]");
  await back(page);
  await page.waitForSelector("dialog:not([open])", { state: "attached" });
  assert.equal(await page.locator("#dialog").getAttribute("data-cancels"), "1");
  assert.equal(await page.locator("[data-back-to-exit]").count(), 0);
  assert.equal(await exits(page), 0);
  await page.close();
});
