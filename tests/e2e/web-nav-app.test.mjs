// The built interface: the Guide and TV keys act on every screen, Back climbs to the
// menu, and the host key bridge is there once the page has mounted.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { serveFolder } from "./lib/static-server.mjs";
import { launchBrowser } from "./lib/browser.mjs";
import { webDist } from "./lib/paths.mjs";
import { tap, tvKey } from "./fixtures/nav/session.mjs";
import { importWebModule } from "./lib/web-module.mjs";

/** The menu's views in order, as the interface lists them. */
let VIEWS;

let server;
let browser;
let page;

before(async () => {
  ({ MENU_VIEWS: VIEWS } = await importWebModule("app/chrome/views.ts"));
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
  page = await browser.newPage();
  await page.goto(server.url);
  // Outside the program the first-run guide opens each time: finish it. The menu region also
  // holds the viewer and full-screen buttons; the views are the buttons of its nav.
  // Its language button, then "Later".
  await page.click("[data-quick-primary]");
  await page.click("[data-quick-later]");
  await page.waitForSelector('[data-tv-region="menu"] nav button');
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const menuItem = (index) => page.locator('[data-tv-region="menu"] nav button').nth(index);
/** Opens a view as a remote does: focus its menu item, press OK. */
async function openView(index) {
  await menuItem(index).focus();
  await tap(page, "Enter");
}
const currentView = async () => {
  const items = await page
    .locator('[data-tv-region="menu"] nav button')
    .evaluateAll((buttons) => buttons.map((b) => b.getAttribute("aria-current")));
  return VIEWS[items.indexOf("page")];
};
const inRegion = () =>
  page.evaluate(
    () =>
      document.activeElement?.closest("[data-tv-region]")?.getAttribute("data-tv-region") ?? null,
  );

for (const [key, name] of [
  ["Guide", "the programme guide key"],
  ["TV", "the live TV key"],
]) {
  test(`${name} opens live TV from every screen`, async () => {
    for (const [index, view] of VIEWS.entries()) {
      await openView(index);
      assert.equal(await currentView(), view);
      // From the view's own content, where there is something to focus there.
      await page.evaluate(() => document.querySelector("main [data-tv-region]")?.focus());
      await tvKey(page, { key });
      assert.equal(await currentView(), "live", `from ${view}`);
    }
  });
}

test("Back climbs from a view's content to the menu and stays there", async () => {
  await openView(4);
  await page.evaluate(() => document.querySelector('main [data-tv-region="content"]').focus());
  assert.equal(await inRegion(), "content");
  // The view's category panel lies between its content and the menu.
  await tap(page, "Escape");
  assert.equal(await inRegion(), "categories");
  await tap(page, "Escape");
  assert.equal(await inRegion(), "menu");
  await tap(page, "Escape");
  assert.equal(await inRegion(), "menu");
});

test("the host key bridge is installed: an injected Down moves through the menu", async () => {
  await menuItem(0).focus();
  await page.evaluate(() => window.zibKey("ArrowDown", "keydown", 0));
  assert.equal(await menuItem(1).evaluate((e) => e === document.activeElement), true);
});
