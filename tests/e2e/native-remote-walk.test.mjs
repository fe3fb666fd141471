// A remote walk in the real program, by arrows, OK and Back alone (text typed into a focused
// field through the driver, as the system keyboard does): the first-run guide with its
// subscription and languages, home, a film and Watch, a channel in the player, every
// settings section with its dialogs, the profiles screen and the household code. After every
// key the focus is on a visible control of the top layer: never the body, never a container,
// never behind a dialog. One program start.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { makeTsClip } from "./lib/clip.mjs";
import { assertFocusInTopLayer, remoteKey, remoteKeyTo, remoteWalkTo } from "./lib/focusCheck.mjs";
import { testBuildDir } from "./lib/program.mjs";
import { isolatedRun, withProgram } from "./lib/programRuns.mjs";
import { startProvider } from "../../tools/provider/index.js";
import { startSyncService } from "../../tools/sync/index.js";
import { TEST_SYNC_PORT, signPackage, testBuildFiles } from "../../tools/sync/testBuild.js";

let provider;
let service;
let work;
let updates;
let dirs;
let env;

before(async () => {
  work = await mkdtemp(join(tmpdir(), "zib-remote-walk-"));
  const clip = join(work, "clip.ts");
  makeTsClip(clip, 30);
  await writeFile(join(work, "mpv.conf"), "vo=null\nao=null\n");
  const body = await readFile(clip);
  provider = await startProvider({
    live: 12,
    movies: 30,
    series: 6,
    trailers: false,
    media: () => ({ type: "video/mp2t", body }),
  });
  // The household host serves no update until the walk reaches the About section.
  updates = join(work, "updates");
  await mkdir(updates);
  service = await startSyncService({
    port: TEST_SYNC_PORT,
    updates,
    tls: testBuildFiles(testBuildDir),
  });
  ({ dirs, env } = await isolatedRun());
  env = { ...env, MPV_HOME: work };
});
after(async () => {
  await service?.close();
  await provider?.close();
  if (dirs) await rm(dirs.root, { recursive: true, force: true });
  if (work) await rm(work, { recursive: true, force: true });
});

/** A newer release whose package does not match its signature: the program refuses it. */
async function offerRefusedUpdate() {
  const file = "zibtv-9.0.0.run";
  const genuine = join(work, file);
  await writeFile(genuine, "#!/bin/sh\nexit 0\n");
  const signature = signPackage(testBuildFiles(testBuildDir), genuine, "9.0.0");
  await writeFile(join(updates, file), "#!/bin/sh\nexit 7\n");
  await writeFile(
    join(updates, "latest.json"),
    JSON.stringify({
      version: "9.0.0",
      notes: { en: "Faster start" },
      desktop: { "linux-x64": { file, signature } },
    }),
  );
}

const focusedMatches = (program, selector) =>
  program.evaluate((s) => !!document.activeElement?.matches(s), selector);
const waitFor = (program, selector) =>
  program.waitFor((s) => !!document.querySelector(s), selector);
const waitFocused = (program, selector) =>
  program.waitFor((s) => !!document.activeElement?.matches(s), selector);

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

/** The arrows to `selector`, as a viewer looking at the screen would, then OK. */
async function press(program, selector) {
  for (let i = 0; i < 3; i++) {
    await remoteWalkTo(program, selector);
    if (await program.evaluate(settledOn, selector)) break;
  }
  await remoteKey(program, "OK");
}

/** The arrows to a field, then the text typed into it. */
async function typeInto(program, selector, text) {
  await remoteWalkTo(program, selector);
  await program.type(text);
  await assertFocusInTopLayer(program, `typing into ${selector}`);
}

/** Down until focus stops moving: every control of a list or pane is reached. */
async function downToEnd(program, max = 40) {
  const where = () => program.evaluate(() => document.activeElement?.outerHTML);
  for (let i = 0; i < max; i++) {
    const before = await where();
    await remoteKey(program, "ArrowDown");
    if ((await where()) === before) return;
  }
}

const inSettingsPane = (program) => focusedMatches(program, '[data-tv-region="settings"] *');

test("first run, home, a film, a channel, every settings section and dialog, the profiles screen and the household code by remote alone", async () => {
  await withProgram({ env, timeoutMs: 120_000 }, async (program) => {
    try {
      await firstRun(program);
      await homeAndFilm(program);
      await channel(program);
      await settings(program);
      await profiles(program);
      await householdCode(program);
    } catch (error) {
      await writeFile(join(tmpdir(), "zib-remote-walk.png"), await program.screenshot());
      throw error;
    }
  });
});

async function firstRun(program) {
  // The interface language, then a new device opens the subscriptions dialog.
  await waitFor(program, "[data-quick-start]");
  await assertFocusInTopLayer(program, "the guide opens");
  await press(program, '[data-quick-locale="en"]');
  await waitFor(program, '[data-quick-step="source"]');
  await press(program, "[data-quick-new]");
  await waitFor(program, "[data-subscriptions] [data-profile-add]");
  await press(program, "[data-subscriptions] [data-profile-add]");
  await waitFor(program, "[data-profile-url]");
  await typeInto(program, "[data-profile-form]", "Loopback");
  await typeInto(program, "[data-profile-url]", provider.url);
  await typeInto(program, "[data-profile-username]", provider.username);
  await typeInto(program, "[data-profile-password]", provider.password);
  await press(program, "[data-profile-submit]");

  // Back closes the subscriptions dialog: focus goes into the guide, not behind it.
  await waitFor(program, "[data-language-picker]");
  if (await program.evaluate(() => !!document.querySelector("[data-subscriptions]")))
    await remoteKeyTo(program, "Escape", "[data-quick-start] *", 3);
  // Down from the chosen language reaches the others and Done.
  await remoteKeyTo(program, "ArrowDown", "[data-quick-done]");
  await remoteKey(program, "OK");
  await program.waitFor(() => !document.querySelector("[data-quick-start]"));
  await assertFocusInTopLayer(program, "the guide closed");
}

async function homeAndFilm(program) {
  // A film's page from home: Watch hands the film to mpv and keeps the page; Back closes the
  // page and gives focus back to the card.
  const card = '[data-home-row] [data-home-card="movie"]';
  await waitFor(program, card);
  await press(program, card);
  await waitFocused(program, "[data-media-primary]");
  await remoteKey(program, "OK");
  await waitFor(program, '[data-external-player="playing"]');
  assert.ok(await focusedMatches(program, "[data-media-primary]"), "Watch keeps the focus");
  await remoteKey(program, "Escape");
  await program.waitFor(() => !document.querySelector("dialog[open]"));
  assert.ok(await focusedMatches(program, card), "Back gives the focus back to the card");
}

async function channel(program) {
  // A channel of the live list in the integrated player; Back minimises it into the preview,
  // the focus on its row.
  await remoteKeyTo(program, "Escape", '[data-tv-region="menu"] *', 4);
  await press(program, '[data-tv-region="menu"] nav button[aria-label="Live"]');
  await waitFocused(program, '[data-tv-region="categories"] *');
  // Right opens the category: its list takes the focus.
  await remoteKey(program, "ArrowRight");
  await waitFocused(program, "[data-live-list] [data-catalog-index]");
  await remoteKeyTo(program, "ArrowUp", '[data-live-list] [data-catalog-index="0"]');
  await remoteKey(program, "OK");
  await waitFor(program, '[data-player-screen="live"]');
  await waitFocused(program, "[data-player-video]");
  await remoteKey(program, "Escape");
  await waitFor(program, '[data-player-screen="minimised"]');
  assert.ok(await focusedMatches(program, '[data-live-list] [data-catalog-index="0"]'));
}

/** Opens a settings category by OK and walks its pane to the end. */
async function openCategory(program, id) {
  if (await inSettingsPane(program)) await remoteKey(program, "Escape");
  await press(program, `[data-settings-category="${id}"]`);
  await program.waitFor(() => !!document.activeElement?.closest('[data-tv-region="settings"]'));
}

async function settings(program) {
  await remoteKeyTo(program, "Escape", '[data-tv-region="menu"] *', 4);
  await press(program, '[data-tv-region="menu"] nav button[aria-label="Settings"]');
  await waitFor(program, "[data-settings-category]");
  await program.waitFor(() => !document.activeElement?.closest('[data-tv-region="menu"]'));
  const categories = await program.evaluate(() =>
    Array.from(document.querySelectorAll("[data-settings-category]"), (e) =>
      e.getAttribute("data-settings-category"),
    ),
  );
  assert.ok(categories.length >= 7, `categories: ${categories}`);
  for (const id of categories) {
    await openCategory(program, id);
    await downToEnd(program);
    const dialogs = SETTINGS_DIALOGS[id];
    if (dialogs) await dialogs(program);
  }
}

const SETTINGS_DIALOGS = {
  async languages(program) {
    // The viewer's languages: Down from the pressed audio language reaches the subtitles
    // and Done; Done gives focus back to Change.
    await press(program, '[data-settings-section="tracks"] button');
    await waitFocused(program, '[data-viewer-tracks] [aria-pressed="true"]');
    await remoteKeyTo(program, "ArrowDown", '[data-viewer-tracks] [role="group"]:nth-of-type(2) *');
    await remoteKeyTo(program, "ArrowDown", "[data-viewer-tracks-done]");
    await remoteKey(program, "OK");
    await waitFocused(program, '[data-settings-section="tracks"] button');
  },

  async household(program) {
    // The parental code dialog, opened and left by Back.
    await press(program, '[data-settings-section="parental"] button');
    await waitFor(program, "[data-pin-dialog]");
    await remoteKey(program, "Escape");
    await waitFocused(program, '[data-settings-section="parental"] button');
  },

  async advanced(program) {
    // The M3U address: Right at its end moves on to Load.
    await typeInto(program, '[data-settings-section="m3u"] input[type="text"]', provider.url);
    await remoteKey(program, "ArrowRight");
    assert.ok(
      await focusedMatches(program, '[data-settings-section="m3u"] button[type="submit"]'),
      "Right leaves the address for Load",
    );
    // Erase all asks first; its Cancel gives focus back to Erase all.
    await press(program, "[data-erase]");
    await waitFocused(program, "[data-erase-cancel]");
    await remoteKey(program, "OK");
    await waitFocused(program, "[data-erase]");
  },

  async about(program) {
    // A newer release offered: the dialog takes focus on Install; a refused package hands it
    // back to Install; Later closes the dialog and focus comes back to the check button.
    await offerRefusedUpdate();
    await press(program, "[data-update-controls] button");
    await waitFocused(program, "[data-update-install]");
    await remoteKey(program, "OK");
    await program.waitFor(() => !!document.querySelector("[data-update-dialog] [role=alert]"));
    await waitFocused(program, "[data-update-install]");
    await press(program, "[data-update-install] + button");
    await program.waitFor(() => !document.querySelector("[data-update-dialog]"));
    await waitFocused(program, "[data-update-controls] button");
  },

  async subscriptions(program) {
    // Edit opens the form inline; Back closes it and gives focus back to Edit.
    await press(program, "[data-profile-edit]");
    await waitFor(program, "[data-profile-url]");
    await assertFocusInTopLayer(program, "the inline form");
    await remoteKey(program, "Escape");
    await program.waitFor(() => !document.querySelector("[data-profile-url]"));
    await waitFocused(program, "[data-profile-edit]");
    // Its Cancel does the same.
    await press(program, "[data-profile-edit]");
    await waitFor(program, "[data-profile-url]");
    await press(program, "[data-profile-form-box] button:has(+ [data-profile-submit])");
    await program.waitFor(() => !document.querySelector("[data-profile-url]"));
    await waitFocused(program, "[data-profile-edit]");
  },
};

async function profiles(program) {
  // The profiles screen from the menu's viewer button: a profile added by its form (Left on
  // the form's first button keeps what was typed), its Kids box toggled by OK, then edited.
  if (await inSettingsPane(program)) await remoteKey(program, "Escape");
  await remoteKeyTo(program, "Escape", '[data-tv-region="menu"] *', 4);
  await press(program, '[data-tv-region="menu"] button[aria-label^="Switch profile"]');
  await waitFor(program, "[data-who-is-watching]");
  await press(program, "[data-who-is-watching] [data-viewer-add]");
  await waitFocused(program, "[data-viewer-name]");
  await program.type("Zoé");
  await assertFocusInTopLayer(program, "the name typed");
  await remoteWalkTo(program, "[data-avatar-change]");
  await remoteKey(program, "ArrowLeft");
  assert.equal(
    await program.evaluate(() => document.querySelector("[data-viewer-name]")?.value),
    "Zoé",
    "Left keeps the form and its name",
  );
  await remoteWalkTo(program, "[data-viewer-kids]");
  await remoteKey(program, "OK");
  assert.ok(
    await program.evaluate(() => document.activeElement?.checked === true),
    "OK ticks the Kids box",
  );
  await press(program, '[data-viewer-editor] button[type="submit"]');
  await waitFocused(program, '[data-who-is-watching] [aria-label^="Zoé"]');

  // Manage, then the new profile's form: Back leaves it, focus on its tile.
  await press(program, "[data-viewers-manage]");
  await press(program, '[data-who-is-watching] [aria-label^="Zoé"]');
  await waitFor(program, "[data-viewer-editor]");
  await remoteKey(program, "Escape");
  await program.waitFor(() => !document.querySelector("[data-viewer-editor]"));
  await waitFocused(program, '[data-who-is-watching] [aria-label^="Zoé"]');
  // Back leaves manage mode, then the screen.
  await remoteKey(program, "Escape");
  await program.waitFor(() => !document.querySelector("[data-who-is-watching][data-manage]"));
  await remoteKeyTo(program, "Escape", ":not([data-who-is-watching] *)", 3);
  await program.waitFor(() => !document.querySelector("[data-who-is-watching]"));
  await assertFocusInTopLayer(program, "the profiles screen closed");
}

async function householdCode(program) {
  // The household code form: the field takes focus, the checkbox toggles by OK and does not
  // submit, Cancel gives focus back to its opener.
  await remoteKeyTo(program, "Escape", '[data-tv-region="menu"] *', 4);
  await press(program, '[data-tv-region="menu"] nav button[aria-label="Settings"]');
  await waitFor(program, '[data-settings-category="household"]');
  await program.waitFor(() => !document.activeElement?.closest('[data-tv-region="menu"]'));
  await openCategory(program, "household");
  await press(program, "[data-sync-form-opener]");
  await waitFocused(program, "[data-link-code]");
  await program.type("123456789");
  await remoteKey(program, "ArrowDown");
  assert.ok(await focusedMatches(program, "[data-link-send-profile]"), "the checkbox is next");
  const checked = () => program.evaluate(() => document.activeElement.checked);
  const was = await checked();
  await remoteKey(program, "OK");
  assert.equal(await checked(), !was, "OK toggles the checkbox");
  assert.ok(await focusedMatches(program, "[data-link-send-profile]"), "and does not submit");
  await press(program, '[data-link-code-form] button[type="button"]:last-of-type');
  await waitFocused(program, "[data-sync-form-opener]");
  await assertFocusInTopLayer(program, "the code form closed");
}
