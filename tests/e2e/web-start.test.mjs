// Start-up of the built page with a fake of the program installed before its scripts: the
// splash while the saved state is read, then the start view; with two viewers the
// who-is-watching screen opens once per run.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { openFromMenu } from "./lib/sideMenu.mjs";

const WAIT = { timeout: 60000 };
const STATE_FILE = "zibtv-state.bin";
const SPLASH = '[role="status"][aria-label="ZibTV"]';
const WHO = "[data-who-is-watching]";
const APP = '[data-testid="app-root"]';

const viewer = (id, name, color) => ({ id, name, color, kids: false, at: 1 });
const savedFiles = (viewers) => ({
  [STATE_FILE]: {
    state: JSON.stringify({
      version: 1,
      quickStartDone: true,
      locale: "en",
      viewers,
      activeViewerId: "main",
    }),
  },
});

// Counts each time the who-is-watching screen enters the page.
function countWhoIsWatching() {
  window.__whoOpened = 0;
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType !== 1) continue;
        if (node.matches("[data-who-is-watching]") || node.querySelector("[data-who-is-watching]"))
          window.__whoOpened++;
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

let server;
let browser;

before(async () => {
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(shell) {
  const page = await browser.context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  await page.addInitScript(installFakeShell, shell);
  await page.addInitScript(countWhoIsWatching);
  await page.goto(server.url);
  return page;
}

// Whatever the last state change scheduled has rendered by then.
const settled = (page) =>
  page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
// OK presses closer together than a person's count as one held key.
const pressApart = async (page, key) => {
  await page.waitForTimeout(150);
  await page.keyboard.press(key);
};
const whoOpened = (page) => page.evaluate(() => window.__whoOpened);
const currentView = (page) =>
  page
    .locator('[data-tv-region="menu"] nav button[aria-current="page"]')
    .getAttribute("aria-label");
const savedState = (page) =>
  page.evaluate((file) => {
    const text = window.__fakeShell.disk()[file]?.state;
    return text === undefined ? null : JSON.parse(text);
  }, STATE_FILE);

test("the splash shows while the saved state is read, then the start view", async () => {
  const page = await openPage({ files: savedFiles([viewer("main", "Anna", 0)]), hold: true });
  try {
    await page.waitForFunction(
      (file) =>
        window.__fakeShell.calls.some((c) => c.cmd === "plugin:store|load" && c.args.path === file),
      STATE_FILE,
      WAIT,
    );
    await page.waitForSelector(`${SPLASH} img[src="/zibsoft-symbol.svg"]`, WAIT);
    assert.equal(await page.locator(APP).count(), 0);

    await page.evaluate(() => window.__fakeShell.release());
    await page.waitForSelector(APP, WAIT);
    assert.equal(await page.locator(SPLASH).count(), 0);
    await page.waitForSelector("[data-home]", WAIT);
    assert.equal(await currentView(page), "Home");
    // The saved state was read: no first-run guide, and one viewer asks nobody who watches.
    await settled(page);
    assert.equal(await page.locator("[data-quick-start]").count(), 0);
    assert.equal(await whoOpened(page), 0);
    const reads = await page.evaluate(() =>
      window.__fakeShell.calls.filter((c) => c.cmd === "plugin:store|get").map((c) => c.args.key),
    );
    assert.ok(reads.includes("state"), JSON.stringify(reads));
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test("with two viewers, who is watching opens once per run", async () => {
  const files = savedFiles([viewer("main", "Anna", 0), viewer("bob", "Bob", 2)]);
  const page = await openPage({ files });
  try {
    await page.waitForSelector(WHO, WAIT);
    const choices = page.locator(`${WHO} button[data-viewer]`);
    assert.deepEqual(
      await choices.evaluateAll((buttons) => buttons.map((b) => b.getAttribute("aria-label"))),
      ["Anna", "Bob"],
    );
    await page.waitForFunction(() => document.activeElement?.dataset.viewer === "main", null, WAIT);

    await choices.nth(1).click();
    await page.waitForSelector(WHO, { ...WAIT, state: "detached" });
    await page.waitForFunction(
      (file) => JSON.parse(window.__fakeShell.disk()[file]?.state ?? "{}").activeViewerId === "bob",
      STATE_FILE,
      WAIT,
    );

    // Moving through the views later in the run does not ask again.
    for (const view of ["Live", "Settings", "Home"]) {
      await openFromMenu(page, view, (key) => pressApart(page, key));
      await page.waitForSelector(
        `[data-tv-region="menu"] nav button[aria-label="${view}"][aria-current="page"]`,
        WAIT,
      );
    }
    await settled(page);
    assert.equal(await whoOpened(page), 1);
    assert.equal((await savedState(page)).viewers.length, 2);

    // A new run asks again, with the viewer chosen last time in focus.
    await page.reload();
    await page.waitForSelector(WHO, WAIT);
    await page.waitForFunction(() => document.activeElement?.dataset.viewer === "bob", null, WAIT);
    assert.equal(await whoOpened(page), 1);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});
