// A remote walk in the real program: the first-run guide with its subscription dialog and
// languages, home, a film page, every settings section, the household code form and the
// profiles screen, by arrows, OK and Back alone. After every key focus is on a visible
// control of the top layer: never the body, never behind a dialog.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { isolatedRun, withProgram } from "./lib/programRuns.mjs";
import { assertFocusInTopLayer, remoteKey, remoteKeyTo, remoteWalkTo } from "./lib/focusCheck.mjs";
import { startProvider } from "../../tools/provider/index.js";

let provider;
let dirs;
let env;

before(async () => {
  provider = await startProvider({ live: 12, movies: 30, series: 6, trailers: false });
  ({ dirs, env } = await isolatedRun());
});
after(async () => {
  await provider?.close();
  if (dirs) await rm(dirs.root, { recursive: true, force: true });
});

/** Types into a field as the on-screen keyboard's input would (typing is not navigation). */
function fill(selector, text) {
  const field = document.querySelector(selector);
  const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  set.call(field, text);
  field.dispatchEvent(new Event("input", { bubbles: true }));
  return true;
}

const focusedMatches = (program, selector) =>
  program.evaluate((s) => !!document.activeElement?.matches(s), selector);
const waitFor = (program, selector) =>
  program.waitFor((s) => !!document.querySelector(s), selector);

/** Back from the settings pane to its categories. */
async function leavePane(program) {
  if (await focusedMatches(program, '[data-tv-region="settings"] *'))
    await remoteKey(program, "Escape");
}

/** True when focus is on `selector` and stays there for a few frames (a screen that has just
 * changed may still place its own first focus). */
function settledOn(selector) {
  return new Promise((resolve) => {
    let frames = 6;
    const step = () => {
      const active = document.activeElement;
      if (!active || !(active.matches(selector) || active.querySelector(selector)))
        return resolve(false);
      if (--frames === 0) return resolve(true);
      requestAnimationFrame(step);
    };
    step();
  });
}

async function press(program, selector) {
  for (let i = 0; i < 3; i++) {
    await remoteWalkTo(program, selector);
    if (await program.evaluate(settledOn, selector)) break;
  }
  await remoteKey(program, "OK");
}

test("first run, home, a film, every settings section and the household code by remote alone", async () => {
  await withProgram({ env, timeoutMs: 120_000 }, async (program) => {
    try {
      await walk(program);
    } catch (error) {
      await writeFile(join(tmpdir(), "zib-remote-walk.png"), await program.screenshot());
      throw error;
    }
  });
});

async function walk(program) {
  {
    // First run: the interface language, then a new device opens the subscriptions dialog.
    await waitFor(program, "[data-quick-start]");
    await assertFocusInTopLayer(program, "the guide opens");
    await press(program, '[data-quick-locale="en"]');
    await waitFor(program, '[data-quick-step="source"]');
    await press(program, "[data-quick-new]");
    await waitFor(program, "[data-subscriptions] [data-profile-add]");
    await press(program, "[data-subscriptions] [data-profile-add]");
    await waitFor(program, "[data-profile-url]");
    await program.evaluate(fill, "[data-profile-form]", "Loopback");
    await program.evaluate(fill, "[data-profile-url]", provider.url);
    await program.evaluate(fill, "[data-profile-username]", provider.username);
    await program.evaluate(fill, "[data-profile-password]", provider.password);
    await press(program, "[data-profile-submit]");

    // Back closes the subscriptions dialog: focus goes into the guide, not behind it.
    await waitFor(program, "[data-language-picker]");
    if (await program.evaluate(() => !!document.querySelector("[data-subscriptions]"))) {
      await remoteKeyTo(program, "Escape", "[data-quick-start] *", 3);
    }
    // Down from the chosen language reaches the others and Done.
    await remoteKeyTo(program, "ArrowDown", "[data-quick-done]");
    await remoteKey(program, "OK");
    await program.waitFor(() => !document.querySelector("[data-quick-start]"));
    await assertFocusInTopLayer(program, "the guide closed");

    // Home, a film's page, and Back from it.
    const card = '[data-home-row] [data-home-card="movie"]';
    await waitFor(program, card);
    await press(program, card);
    await waitFor(program, "[data-media-primary]");
    await assertFocusInTopLayer(program, "the film page");
    await remoteKey(program, "Escape");

    // Settings: every section, each walked to its end and left by Back.
    await remoteKeyTo(program, "Escape", '[data-tv-region="menu"] *', 4);
    const settings = '[data-tv-region="menu"] nav button[aria-label="Settings"]';
    await press(program, settings);
    await waitFor(program, "[data-settings-category]");
    // Right on the menu's Settings item enters its categories.
    if (await focusedMatches(program, '[data-tv-region="menu"] *'))
      await remoteKey(program, "ArrowRight");
    await program.waitFor(() => !document.activeElement?.closest('[data-tv-region="menu"]'));
    const categories = await program.evaluate(() =>
      Array.from(document.querySelectorAll("[data-settings-category]"), (e) =>
        e.getAttribute("data-settings-category"),
      ),
    );
    assert.ok(categories.length >= 6, `categories: ${categories}`);
    for (const id of categories) {
      const button = `[data-settings-category="${id}"]`;
      await leavePane(program);
      await remoteWalkTo(program, button);
      await remoteKey(program, "OK");
      await program.waitFor(() => !!document.activeElement?.closest('[data-tv-region="settings"]'));
      for (let i = 0; i < 30; i++) {
        const before = await program.evaluate(() => document.activeElement?.outerHTML);
        await remoteKey(program, "ArrowDown");
        if ((await program.evaluate(() => document.activeElement?.outerHTML)) === before) break;
      }
    }

    // The household code form: the field takes focus, the checkbox toggles by OK, Cancel
    // gives focus back to its button.
    await leavePane(program);
    await press(program, '[data-settings-category="household"]');
    await press(program, "[data-sync-form-opener]");
    await program.waitFor(() => document.activeElement?.matches("[data-link-code]"));
    await remoteKey(program, "ArrowDown");
    assert.ok(await focusedMatches(program, "[data-link-send-profile]"), "the checkbox is next");
    const checked = () => program.evaluate(() => document.activeElement.checked);
    const was = await checked();
    await remoteKey(program, "OK");
    assert.equal(await checked(), !was, "OK toggles the checkbox");
    assert.ok(await focusedMatches(program, "[data-link-send-profile]"), "and does not submit");
    await press(program, '[data-link-code-form] button[type="button"]:last-of-type');
    await program.waitFor(() => document.activeElement?.matches("[data-sync-form-opener]"));
    await assertFocusInTopLayer(program, "the code form closed");
  }
}
