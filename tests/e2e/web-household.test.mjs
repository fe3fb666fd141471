// Viewers and the parental code in the built page in Chromium: a viewer added with a
// picture chosen by the arrows and languages set from its editor; the code set, changed
// and removed in the settings; and, on a page of its own, the lock dialog opening the lock
// and a hidden page closing it again.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { launchBrowser } from "./lib/browser.mjs";
import { assertFocusInTopLayer } from "./lib/focusCheck.mjs";
import { buildFixture } from "./lib/look-build.mjs";
import { webDist } from "./lib/paths.mjs";
import { serveFolder } from "./lib/static-server.mjs";

const WAIT = { timeout: 60000 };

let app;
let fixture;
let fixtureDir;
let browser;
let page;
const errors = [];

before(async () => {
  fixtureDir = await buildFixture("household");
  [app, fixture] = await Promise.all([serveFolder(webDist), serveFolder(fixtureDir)]);
  browser = await launchBrowser({ locale: "en-GB" });
  page = await browser.newPage();
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(app.url);
  await page.click("[data-quick-primary]", WAIT);
  await page.click("[data-quick-later]", WAIT);
  await page.waitForSelector('[data-tv-region="menu"] nav button', WAIT);
});
after(async () => {
  await browser?.close();
  await Promise.all([app?.close(), fixture?.close()]);
  if (fixtureDir) await rm(fixtureDir, { recursive: true, force: true });
});

const focusedChoice = () =>
  page.evaluate(() => document.activeElement?.getAttribute("data-avatar-choice") ?? null);
const untilFocused = (selector) =>
  page.waitForFunction((s) => document.activeElement?.matches(s) === true, selector, WAIT);

/** The choice of the next row whose centre is nearest to the focused one's, measured. */
const nearestBelow = () =>
  page.evaluate(() => {
    const from = document.activeElement;
    const centre = (e) => {
      const r = e.getBoundingClientRect();
      return r.left + r.width / 2;
    };
    const x = centre(from);
    const row = from.closest("[data-avatar-row]").nextElementSibling;
    const choices = [...row.querySelectorAll("[data-avatar-choice]")];
    choices.sort((a, b) => Math.abs(centre(a) - x) - Math.abs(centre(b) - x));
    return {
      nearest: choices[0].getAttribute("data-avatar-choice"),
      first: row.querySelector("[data-avatar-choice]").getAttribute("data-avatar-choice"),
    };
  });

/** As a remote does: focus, then OK. The menu only opens wide while it holds the focus. */
async function ok(selector) {
  await page.focus(selector);
  // A remote's pace: an OK closer than 60 ms to the one before counts as that key held.
  await new Promise((resolve) => setTimeout(resolve, 80));
  await page.keyboard.press("Enter");
  await assertFocusInTopLayer(page, "after Enter");
}

async function typePin(digits) {
  await untilFocused("[data-pin-dialog] input");
  await page.keyboard.type(digits);
}

test("a viewer is added with a picture chosen by the arrows, and its languages set", async () => {
  await ok('[data-tv-region="menu"] button[aria-label^="Switch profile"]');
  await page.waitForSelector("[data-who-is-watching]", WAIT);
  await page.click("[data-viewer-add]");
  await page.fill("[data-viewer-name]", "Zoé");
  await page.click("[data-avatar-change]");
  await page.waitForSelector("[data-avatar-picker]", WAIT);
  await untilFocused("[data-avatar-choice]");

  // The last choice of the long sport row, scrolled sideways, then Down to the kids row.
  await page.focus('[data-avatar-choice="basket"]');
  const below = await nearestBelow();
  assert.notEqual(below.nearest, below.first, "the fixture must put the nearest elsewhere");
  await page.keyboard.press("ArrowDown");
  await assertFocusInTopLayer(page, "after ArrowDown");
  assert.equal(await focusedChoice(), below.nearest);
  // Right on the row's last choice stays; Left twice and OK picks.
  await page.keyboard.press("ArrowRight");
  await assertFocusInTopLayer(page, "after ArrowRight");
  assert.equal(await focusedChoice(), below.nearest);
  await page.keyboard.press("ArrowLeft");
  await assertFocusInTopLayer(page, "after ArrowLeft");
  await page.keyboard.press("ArrowLeft");
  await assertFocusInTopLayer(page, "after ArrowLeft");
  const chosen = await focusedChoice();
  await page.keyboard.press("Enter");
  await assertFocusInTopLayer(page, "after Enter");
  await page.waitForSelector("[data-avatar-picker]", {
    state: "detached",
    ...WAIT,
  });
  assert.equal(
    await page.getAttribute("[data-viewer-editor] [data-avatar]", "data-avatar"),
    chosen,
  );
  await page.click('[data-viewer-editor] button[type="submit"]');
  await page.waitForSelector("[data-viewer-editor]", {
    state: "detached",
    ...WAIT,
  });

  const tile = page.locator('[data-who-is-watching] [data-viewer^="n-"]');
  assert.equal(await tile.getAttribute("aria-label"), "Zoé");
  assert.equal(await tile.locator("img").getAttribute("src"), `/avatars/${chosen}.svg`);
  const loaded = await tile.locator("img").evaluate((img) => img.complete && img.naturalWidth > 0);
  assert.ok(loaded, "the picture loads from the page's own files");

  // Its languages, from the editor in manage mode.
  await page.click("[data-viewers-manage]");
  await tile.click();
  await page.click("[data-viewer-tracks-open]");
  const tracks = page.locator("dialog:has([data-viewer-tracks])");
  await tracks.locator('[role="group"]').first().locator('[data-choice="de"]').click();
  await tracks.locator('[role="group"]').nth(1).locator('[data-choice="auto"]').click();
  await tracks.getByRole("button", { name: "Done" }).click();
  assert.match(
    await page.locator("[data-viewer-tracks-open]").innerText(),
    /Audio : German · Subtitles : When the audio is in another language/,
  );
  await page.click('[data-viewer-editor] button[type="submit"]');
  // Back leaves manage mode first, then the screen; the focus comes back to a viewer.
  await untilFocused("[data-who-is-watching] [data-viewer]");
  await page.keyboard.press("Escape");
  await assertFocusInTopLayer(page, "after Escape");
  await page.waitForSelector("[data-who-is-watching]:not([data-manage])", WAIT);
  await untilFocused("[data-who-is-watching] [data-viewer]");
  // Chromium keeps the keyup of an Escape its dialog took: a second one within a second
  // would count as the first one held.
  await new Promise((resolve) => setTimeout(resolve, 1100));
  await page.keyboard.press("Escape");
  await assertFocusInTopLayer(page, "after Escape");
  await page.waitForSelector("[data-who-is-watching]", {
    state: "detached",
    ...WAIT,
  });
  assert.deepEqual(errors, []);
});

test("Settings › Languages: Down from the pressed audio language reaches the subtitles and Done", async () => {
  // A remote's pace: presses closer than 60 ms count as one held key.
  const key = async (name) => {
    await new Promise((resolve) => setTimeout(resolve, 80));
    await page.keyboard.press(name);
    await assertFocusInTopLayer(page, `after ${name}`);
  };
  await ok('[data-tv-region="menu"] nav button[aria-label="Settings"]');
  await ok('[data-settings-category="languages"]');
  await ok('[data-settings-section="tracks"] button');
  const dialog = "dialog:has([data-viewer-tracks])";
  await untilFocused(`${dialog} [role="group"] [aria-pressed="true"]`);
  const where = () =>
    page.evaluate((d) => {
      const active = document.activeElement;
      const groups = [...document.querySelectorAll(`${d} [role="group"]`)];
      const group = groups.findIndex((g) => g.contains(active));
      if (group >= 0) return ["audio", "subtitles"][group];
      return active?.hasAttribute("data-viewer-tracks-done") ? "done" : active?.tagName;
    }, dialog);
  const seen = [await where()];
  for (let i = 0; i < 40 && seen.at(-1) !== "done"; i++) {
    await key("ArrowDown");
    const at = await where();
    if (at !== seen.at(-1)) seen.push(at);
  }
  assert.deepEqual(seen, ["audio", "subtitles", "done"]);
  await key("Enter");
  await page.waitForSelector(dialog, { state: "detached", ...WAIT });
  await untilFocused('[data-settings-section="tracks"] button');
});

test("the parental code is set, changed and removed in the settings", async () => {
  await ok('[data-tv-region="menu"] nav button[aria-label="Settings"]');
  await page.click('[data-settings-category="household"]', WAIT);
  const section = page.locator('[data-settings-section="parental"]');
  const status = () => section.locator("[data-parental-status]").innerText();
  const message = () => section.locator("[data-parental-message]").innerText();
  const notice = () => page.locator("[data-pin-notice]").innerText();
  const dialogGone = () =>
    page.waitForSelector("[data-pin-dialog]", { state: "detached", ...WAIT });
  assert.equal(await status(), "Off");

  await section.getByRole("button", { name: "Set a code" }).click();
  // Letters and a fifth digit are dropped; the fourth digit moves on to the confirmation.
  await typePin("13ab579");
  await page.waitForSelector("text=Enter it once more.", WAIT);
  await typePin("1357");
  await dialogGone();
  assert.equal(await status(), "On");
  assert.equal(await message(), "Code saved.");

  await section.getByRole("button", { name: "Change the code" }).click();
  await typePin("0000");
  await page.waitForFunction(
    () => document.querySelector("[data-pin-notice]")?.textContent === "Wrong code.",
    null,
    WAIT,
  );
  assert.equal(await page.inputValue("[data-pin-dialog] input"), "");
  await page.keyboard.type("1357");
  await page.waitForSelector("text=Choose a 4-digit code.", WAIT);
  await typePin("2468");
  await typePin("2460");
  await page.waitForSelector("text=The two codes differ. Try again.", WAIT);
  await typePin("2468");
  await typePin("2468");
  await dialogGone();
  assert.equal(await message(), "Code saved.");

  await section.getByRole("button", { name: "Remove the code" }).click();
  await typePin("2468");
  await dialogGone();
  assert.equal(await status(), "Off");
  assert.equal(await message(), "Code removed.");
  assert.equal(notice.length, 0);
  assert.deepEqual(errors, []);
});

test("the lock dialog opens the lock, and hiding the page closes it", async () => {
  const own = await browser.context.newPage();
  const pageErrors = [];
  own.on("pageerror", (e) => pageErrors.push(String(e)));
  await own.goto(fixture.url);
  await own.click("[data-open-unlock]", WAIT);
  const state = () => own.getAttribute("[data-unlocked]", "data-unlocked");
  await own.waitForFunction(
    () => document.activeElement?.matches("[data-pin-dialog] input") === true,
    null,
    WAIT,
  );
  await own.keyboard.type("1111");
  await own.waitForSelector("text=Wrong code.", WAIT);
  assert.equal(await state(), "false");
  await own.keyboard.type("2468");
  await own.waitForSelector("[data-pin-dialog]", {
    state: "detached",
    ...WAIT,
  });
  assert.equal(await state(), "true");
  assert.equal(await own.getAttribute("[data-unlocked]", "data-unlocked-calls"), "1");

  // Headless Chromium never hides a page: the page is told so as a hidden tab would be.
  await own.evaluate(() => {
    Object.defineProperty(document, "visibilityState", {
      value: "hidden",
      configurable: true,
    });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await own.waitForSelector('[data-unlocked="false"]', WAIT);
  assert.deepEqual(pageErrors, []);
  await own.close();
});
