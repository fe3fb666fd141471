// The hidden key tester: seven taps on the settings' version line open it; it lists every
// key with what the interface would do, keeps the keys from the page, and closes on two
// quick Backs. On an Android television it also lists the host's own keys.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { openSettingsCategory } from "./lib/sideMenu.mjs";

const TESTER = "[data-key-test]";
let server;
let browser;
let page;
const errors = [];

before(async () => {
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
  page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(server.url);
  await openAbout(page);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

/** Past the first-run guide (skipped, or put off), to the settings' about category. */
async function openAbout(on) {
  await on.waitForSelector("[data-quick-start]");
  await until(async () => {
    if (!(await on.$("[data-quick-start]"))) return true;
    const next =
      (await on.$("[data-quick-skip]")) ??
      (await on.$("[data-quick-later]")) ??
      (await on.$("[data-quick-primary]"));
    await next?.click();
    return false;
  }, "the first-run guide closes");
  // Settings is the last view of the menu; the category is picked as a remote does.
  await openSettingsCategory(on, "about");
  await on.waitForSelector("[data-version-line]");
}

async function openTester(on) {
  for (let i = 0; i < 7; i++) await on.click("[data-version-line]");
  await on.waitForSelector(TESTER);
}

/** A key as a remote's driver sends it, with its numeric code and repeat flag. */
async function remoteKey({ key, code = "", keyCode = 0, repeat = false }, on = page) {
  const cdp = await on.context().newCDPSession(on);
  const base = {
    key,
    code,
    windowsVirtualKeyCode: keyCode,
    nativeVirtualKeyCode: keyCode,
  };
  await cdp.send("Input.dispatchKeyEvent", {
    type: "rawKeyDown",
    autoRepeat: repeat,
    ...base,
  });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...base });
  await cdp.detach();
}

const rowsOf = (on, list) => on.locator(`[data-key-test-${list}] li`).allTextContents();
const rows = () => rowsOf(page, "page");
const withoutTime = (line) => line.replace(/^\S+(?: [AP]M)? /, "");
const currentView = () =>
  page.evaluate(() =>
    document
      .querySelector('[data-tv-region="menu"] nav button[aria-current="page"]')
      ?.getAttribute("aria-label"),
  );

test("six taps on the version line do nothing; the seventh opens the tester", async () => {
  for (let i = 0; i < 6; i++) await page.click("[data-version-line]");
  assert.equal(await page.$(TESTER), null);
  await page.click("[data-version-line]");
  await page.waitForSelector(TESTER);
  const text = await page.locator("dialog[open]").textContent();
  assert.match(text, /Key test/);
  assert.match(text, /No key yet\./);
  assert.match(text, /Only in the Android app\./);
});

test("each key is listed once with its action and never reaches the page", async () => {
  const view = await currentView();
  await remoteKey({ key: "ArrowDown", code: "ArrowDown", keyCode: 40 });
  await remoteKey({
    key: "ArrowDown",
    code: "ArrowDown",
    keyCode: 40,
    repeat: true,
  });
  await remoteKey({ key: "5", code: "Digit5", keyCode: 53 });
  await remoteKey({ key: "q", code: "KeyQ", keyCode: 81 });
  await remoteKey({ key: "F1", code: "F1", keyCode: 112 });
  await remoteKey({ key: "TV", keyCode: 0 });
  await remoteKey({
    key: "MediaPlayPause",
    code: "MediaPlayPause",
    keyCode: 179,
  });
  const listed = await until(async () => ((await rows()).length === 6 ? rows() : null), "six rows");
  assert.deepEqual(listed.map(withoutTime), [
    "MediaPlayPause · MediaPlayPause · 179 → Play and pause",
    "TV · - · 0 → Live TV",
    "F1 · F1 · 112 → Reload",
    "q · KeyQ · 81 → nothing",
    "5 · Digit5 · 53 → Channel number",
    "ArrowDown · ArrowDown · 40 → Move the cursor",
  ]);
  // The TV key would have opened live TV, F1 reloaded the page.
  assert.equal(await currentView(), view);
  assert.ok(await page.$(TESTER));
});

test("two Backs 2 s apart keep it open; two quick ones close it", async () => {
  await page.keyboard.press("Escape");
  await page.waitForTimeout(2000);
  await page.keyboard.press("Escape");
  await page.waitForTimeout(300);
  assert.ok(await page.$(TESTER), "still open after slow Backs");
  assert.match((await rows())[0], /Escape · Escape · 27 → Back$/);
  await page.waitForTimeout(1600);
  await page.keyboard.press("Escape");
  await page.waitForTimeout(300);
  await page.keyboard.press("Escape");
  await until(async () => (await page.$(TESTER)) === null, "the tester closes");
  assert.equal(await page.$("dialog[open]"), null);
  assert.ok(await page.$("[data-version-line]"));
  assert.deepEqual(errors, []);
});

// The Android television host over the desktop fake: its system, the player plugin's device
// question, the Back-button channel and the host's key log `ZibKeys`.
function androidTelevision() {
  const base = window.__ZIB_INTERNALS__;
  const callbacks = new Map();
  let backChannel;
  const log = [];
  window.__ZIB_OS__ = {
    ...window.__ZIB_OS__,
    type: "android",
    platform: "android",
    version: "13",
  };
  window.__ZIB_INTERNALS__ = Object.freeze({
    ...base,
    invoke(cmd, args) {
      if (cmd === "plugin:app|register_listener" && args?.event === "back-button") {
        backChannel = args.handler;
        return Promise.resolve(null);
      }
      if (cmd === "plugin:zibplayer|device_info")
        return Promise.resolve({
          manufacturer: "zib",
          model: "Box 4K",
          television: true,
        });
      return base.invoke(cmd, args);
    },
    transformCallback(fn, once) {
      const id = base.transformCallback(fn, once);
      callbacks.set(id, fn);
      return id;
    },
  });
  window.ZibKeys = { recent: () => JSON.stringify(log) };
  window.__androidHost = {
    ready: () => backChannel !== undefined,
    back: () => callbacks.get(backChannel)?.(null),
    key: (code, name) => log.push({ code, name, at: Date.now() }),
  };
}

test("on an Android television it lists the host's keys and counts a host Back once", async () => {
  const tv = await browser.context.newPage();
  const tvErrors = [];
  tv.on("pageerror", (e) => tvErrors.push(String(e)));
  await tv.addInitScript(installFakeShell);
  await tv.addInitScript(androidTelevision);
  await tv.goto(server.url);
  await tv.waitForFunction(() => window.__androidHost.ready());
  await openAbout(tv);
  await openTester(tv);
  assert.match(await tv.locator("[data-key-test-host]").textContent(), /No key yet\./);

  // A Back the page saw as a key and, at once, as the host's Back: listed and counted once.
  await tv.evaluate(() => window.__androidHost.key(4, "KEYCODE_BACK"));
  await remoteKey({ key: "GoBack", keyCode: 166 }, tv);
  await tv.evaluate(() => window.__androidHost.back());
  await tv.evaluate(() => window.__androidHost.key(23, "KEYCODE_DPAD_CENTER"));
  const host = await until(async () => {
    const lines = await rowsOf(tv, "host");
    return lines.length === 2 ? lines : null;
  }, "two host rows");
  assert.deepEqual(host.map(withoutTime), ["KEYCODE_DPAD_CENTER (23)", "KEYCODE_BACK (4)"]);
  assert.deepEqual((await rowsOf(tv, "page")).map(withoutTime), ["GoBack · - · 166 → Back"]);

  // A host Back alone is listed as such and, 2 s after the last, keeps the tester open.
  await tv.waitForTimeout(2000);
  await tv.evaluate(() => window.__androidHost.back());
  await tv.waitForTimeout(300);
  assert.ok(await tv.$(TESTER));
  assert.equal(withoutTime((await rowsOf(tv, "page"))[0]), "Back · Android · 4 → Back");
  await tv.evaluate(() => window.__androidHost.back());
  await until(async () => (await tv.$(TESTER)) === null, "the tester closes");
  assert.deepEqual(tvErrors, []);
  await tv.close();
});
