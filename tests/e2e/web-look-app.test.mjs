// The built page in headless Chromium: its start screen at the program's two window sizes,
// its scale, its title, and full screen by F11 and by the side menu's button.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, rm } from "node:fs/promises";
import { join } from "node:path";
import { launchBrowser } from "./lib/browser.mjs";
import { buildApp } from "./lib/look-build.mjs";
import { artifacts } from "./lib/paths.mjs";
import { serveFolder } from "./lib/static-server.mjs";

let folder;
let server;
let browser;
let page;

before(async () => {
  folder = await buildApp();
  server = await serveFolder(folder);
  browser = await launchBrowser();
  page = await browser.newPage();
  await mkdir(artifacts, { recursive: true });
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

async function start(width = 1400, height = 900) {
  await page.setViewportSize({ width, height });
  await page.goto(server.url);
  await page.waitForSelector("[data-testid=app-root]");
  await page.evaluate(() => document.fonts.ready);
}

const rootPx = () => page.evaluate(() => getComputedStyle(document.documentElement).fontSize);
const isFullscreen = () =>
  page.evaluate(() => document.fullscreenElement === document.documentElement);
const menuButton = "[data-fullscreen-button]";

async function finishGuide() {
  const language = await page.$("[data-quick-primary]");
  if (language) {
    await language.click();
    await page.click("[data-quick-later]");
  }
  await page.waitForSelector("dialog[open]", { state: "detached" });
}

/** Left from the content climbs to the side menu, which slides in. */
async function openMenu() {
  await page.waitForTimeout(120);
  await page.keyboard.press("ArrowLeft");
  await page.waitForSelector('[data-panel="menu"]');
}

test("before the script runs the page is the bare stage", async () => {
  await page.route("**/assets/*.js", (route) => route.abort());
  try {
    await page.goto(server.url);
    const bare = await page.evaluate(() => ({
      background: getComputedStyle(document.body).backgroundColor,
      root: document.getElementById("root").childElementCount,
      title: document.title,
    }));
    assert.deepEqual(bare, {
      background: "rgb(10, 10, 18)",
      root: 0,
      title: "ZibTV — Lecteur multimédia",
    });
  } finally {
    await page.unroute("**/assets/*.js");
  }
});

test("the start screen at the program's window sizes", async () => {
  for (const [width, height, px] of [
    [1400, 900, "17.5px"],
    [1024, 680, "14px"],
  ]) {
    await start(width, height);
    assert.equal(await rootPx(), px);
    assert.equal(
      await page.evaluate(() => getComputedStyle(document.body).backgroundColor),
      "rgb(10, 10, 18)",
    );
    await page.screenshot({
      path: join(artifacts, `look-start-${width}x${height}.png`),
    });
    await finishGuide();
    await openMenu();
    await page.screenshot({
      path: join(artifacts, `look-menu-${width}x${height}.png`),
    });
  }
});

test("F11 toggles full screen, also over a dialog", async () => {
  await start();
  assert.ok(await page.$("dialog[open]"), "the first-run guide is open");
  await page.keyboard.press("F11");
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
  await page.waitForTimeout(150);
  await page.keyboard.press("F11");
  await page.waitForFunction(() => document.fullscreenElement === null);
});

test("the side menu's button toggles full screen and shows its state", async () => {
  await start();
  await finishGuide();
  await openMenu();
  await page.click(menuButton);
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
  await page.waitForFunction(
    (s) => document.querySelector(s).getAttribute("aria-pressed") === "true",
    menuButton,
  );
  assert.equal(await page.getAttribute(menuButton, "aria-label"), "Quitter le plein écran (F11)");
  await page.click(menuButton);
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.waitForFunction(
    (s) => document.querySelector(s).getAttribute("aria-pressed") === "false",
    menuButton,
  );
  assert.equal(await isFullscreen(), false);
});

test("the window title stays French in another language", async () => {
  const german = await launchBrowser({ locale: "de-DE" });
  try {
    const other = await german.newPage();
    await other.goto(server.url);
    await other.waitForSelector("[data-testid=app-root]");
    assert.equal(await other.evaluate(() => document.documentElement.lang), "de");
    assert.equal(await other.title(), "ZibTV — Lecteur multimédia");
  } finally {
    await german.close();
  }
});
