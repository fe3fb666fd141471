// The real program: a viewer added with a picture, a parental code set, a kids viewer
// switched to and left again with the code; after a restart everything is back, and the
// state file holds the code's digest, never its digits.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { filesUnder, isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { artifacts } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";

const CODE = "8642";
const DIGEST = createHash("sha256").update(`vemdo+hsk#${CODE}`).digest("hex");

let dirs;
let env;

before(async () => {
  ({ dirs, env } = await isolatedRun());
});
after(async () => {
  await rm(dirs.root, { recursive: true, force: true });
});

const run = (body) => withProgram({ env }, body);

async function savedState() {
  const file = (await filesUnder(dirs.config)).find((f) => f.endsWith("/zibtv-state.bin"));
  return file ? JSON.parse(JSON.parse(await readFile(file, "utf8")).state) : undefined;
}

// Page helpers, sent to the page as source: each clicks or types as the user would.
function click(program, selector) {
  return program.evaluate(async (selector) => {
    for (let i = 0; i < 200 && !document.querySelector(selector); i++)
      await new Promise((ok) => setTimeout(ok, 50));
    // As a remote does: the control takes the focus, then OK.
    document.querySelector(selector).focus();
    document.querySelector(selector).click();
    return true;
  }, selector);
}

function type(program, selector, text) {
  return program.evaluate(
    async (selector, text) => {
      for (let i = 0; i < 200 && !document.querySelector(selector); i++)
        await new Promise((ok) => setTimeout(ok, 50));
      const field = document.querySelector(selector);
      const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
      set.call(field, text);
      field.dispatchEvent(new Event("input", { bubbles: true }));
      return true;
    },
    selector,
    text,
  );
}

/** Back, as the remote's key reaches the focused control of the open dialog. */
function back(program) {
  return program.evaluate(() => {
    const dialogs = document.querySelectorAll("dialog[open]");
    const top = dialogs[dialogs.length - 1];
    const target = top?.contains(document.activeElement) ? document.activeElement : top;
    target.dispatchEvent(
      new KeyboardEvent("keydown", {
        key: "Escape",
        bubbles: true,
        cancelable: true,
      }),
    );
    return true;
  });
}

const shown = (program, selector) =>
  program.waitFor((selector) => document.querySelector(selector) !== null, selector);
const gone = (program, selector) =>
  program.waitFor((selector) => document.querySelector(selector) === null, selector);

async function enterCode(program, label) {
  await program.waitFor(
    (label) => document.querySelector("[data-pin-dialog] input + p")?.textContent === label,
    label,
  );
  await type(program, "[data-pin-dialog] input", CODE);
}

async function openWho(program) {
  if (await program.evaluate(() => !!document.querySelector("[data-who-is-watching]"))) return;
  await click(program, '[data-tv-region="menu"] button[aria-label^="Switch profile"]');
  await shown(program, "[data-who-is-watching]");
}

const activeName = (program) =>
  program.evaluate(() =>
    document
      .querySelector('[data-tv-region="menu"] button[aria-label^="Switch profile"]')
      ?.getAttribute("aria-label"),
  );

async function addViewer(program, name, { kids = false, picture } = {}) {
  await openWho(program);
  await click(program, "[data-viewer-add]");
  await type(program, "[data-viewer-name]", name);
  if (kids) await click(program, "[data-viewer-kids]");
  if (picture) {
    await click(program, "[data-avatar-change]");
    await click(program, `[data-avatar-choice="${picture}"]`);
    await gone(program, "[data-avatar-picker]");
  }
  await click(program, '[data-viewer-editor] button[type="submit"]');
  await gone(program, "[data-viewer-editor]");
}

async function openParental(program) {
  await click(program, '[data-tv-region="menu"] nav button[aria-label="Settings"]');
  // The page focuses its first category as it opens, and focus picks a category: wait for it.
  await program.waitFor(() => document.activeElement?.closest("[data-settings-category]") != null);
  await click(program, '[data-settings-category="household"]');
  await shown(program, '[data-settings-section="parental"]');
}

test("viewers and the parental code, across a restart", async () => {
  const identifier = await run((program) => program.invoke("plugin:app|identifier"));
  assert.equal(identifier.ok, true);
  await writeGuidedState(dirs.config, {});

  await run(async (program) => {
    await addViewer(program, "Zoé", { picture: "pirate" });
    await addViewer(program, "Kid", { kids: true });
    await back(program);
    await gone(program, "[data-who-is-watching]");

    await openParental(program);
    await program.evaluate(
      () =>
        [...document.querySelectorAll('[data-settings-section="parental"] button')]
          .find((b) => b.textContent === "Set a code")
          .focus() ?? document.activeElement.click(),
    );
    await enterCode(program, "Choose a 4-digit code.");
    await enterCode(program, "Enter it once more.");
    await gone(program, "[data-pin-dialog]");
    assert.equal(
      await program.evaluate(() => document.querySelector("[data-parental-status]")?.textContent),
      "On",
    );

    // To the kids viewer freely, and back to "main" only with the code.
    await openWho(program);
    const kid = await program.evaluate(
      () => document.querySelector('[data-viewer][aria-label="Kid (Kids)"]')?.dataset.viewer,
    );
    await click(program, `[data-viewer="${kid}"]`);
    await gone(program, "[data-who-is-watching]");
    assert.equal(await activeName(program), "Switch profile (Kid)");
    await openWho(program);
    await click(program, '[data-viewer="main"]');
    await type(program, "[data-pin-dialog] input", "0000");
    await program.waitFor(
      () => document.querySelector("[data-pin-notice]")?.textContent === "Wrong code.",
    );
    await enterCode(program, "Parental code to leave the kids profile");
    await gone(program, "[data-who-is-watching]");
    assert.equal(await activeName(program), "Switch profile (Me)");

    const saved = await until(async () => {
      const state = await savedState();
      // A save from before the switch back to "main" can land first: wait for the last one.
      return (
        state?.parentalPin?.hash === DIGEST &&
        state.viewers?.length === 3 &&
        state.activeViewerId === "main" &&
        state
      );
    }, "the viewers, the code and the active viewer saved");
    assert.equal(saved.viewers.length, 3);
  });

  await run(async (program) => {
    // Two or more viewers: the screen asks who is watching at start.
    await shown(program, "[data-who-is-watching]");
    const tiles = await program.evaluate(() =>
      [...document.querySelectorAll("[data-who-is-watching] [data-viewer]")].map((b) => ({
        label: b.getAttribute("aria-label"),
        picture: b.querySelector("img")?.getAttribute("src") ?? null,
        loaded: b.querySelector("img")?.complete === true,
      })),
    );
    assert.deepEqual(
      tiles.map((t) => t.label),
      ["Me", "Zoé", "Kid (Kids)"],
    );
    assert.equal(tiles[1].picture, "/avatars/pirate.svg");
    await program.waitFor(() =>
      [...document.querySelectorAll("[data-who-is-watching] img")].every(
        (img) => img.complete && img.naturalWidth > 0,
      ),
    );
    // For a look: the pictures as the program's web view draws them, two frames on.
    await program.evaluate(
      () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok(true)))),
    );
    await mkdir(artifacts, { recursive: true });
    await writeFile(join(artifacts, "household-who.png"), await program.screenshot());
    await back(program);
    await gone(program, "[data-who-is-watching]");
    await openParental(program);
    assert.equal(
      await program.evaluate(() => document.querySelector("[data-parental-status]")?.textContent),
      "On",
    );
  });

  // The digest alone: the digits appear in no file of the run, as a number of their own.
  const state = await savedState();
  assert.deepEqual(Object.keys(state.parentalPin).sort(), ["at", "hash"]);
  assert.equal(state.parentalPin.hash, DIGEST);
  const alone = new RegExp(`(?<![0-9a-zA-Z])${CODE}(?![0-9a-zA-Z])`);
  for (const file of [...(await filesUnder(dirs.config)), ...(await filesUnder(dirs.data))]) {
    const text = await readFile(file, "latin1");
    assert.doesNotMatch(text, alone, file);
  }
});
