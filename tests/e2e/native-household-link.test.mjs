// Linking the test program with a Chromium page of the app as the other device: the program
// shows a code in its settings, the page sends it, the program is asked before it joins (no,
// then yes), and it lists both devices, also after a restart.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { access, readFile } from "node:fs/promises";
import { testBuildDir, testProgramPath } from "./lib/program.mjs";
import { isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { installSecretsStandIn } from "./fixtures/subscriptions/secrets.mjs";
import { householdFetch, installHouseholdBridge } from "./fixtures/householdSync/bridge.mjs";
import { startSyncService } from "../../tools/sync/index.js";
import { TEST_SYNC_BASE, TEST_SYNC_PORT, testBuildFiles } from "../../tools/sync/testBuild.js";

const TIMEOUT = 120000;
let service;
let server;
let browser;

before(async () => {
  await access(testProgramPath).catch(() => {
    throw new Error(`no test program at ${testProgramPath}: build with scripts/build`);
  });
  const files = testBuildFiles(testBuildDir);
  service = await startSyncService({ port: TEST_SYNC_PORT, tls: files });
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
  const page = await browser.newPage();
  await page.exposeFunction(
    "__zibHouseholdFetch",
    householdFetch(TEST_SYNC_BASE, { ca: await readFile(files.ca) }),
  );
  const state = JSON.stringify({
    version: 1,
    locale: "en",
    quickStartDone: true,
  });
  await page.addInitScript(installFakeShell, {
    files: { "zibtv-state.bin": { state } },
  });
  await page.addInitScript(installHouseholdBridge);
  await page.addInitScript(installSecretsStandIn);
  browser.page = page;
});
after(async () => {
  await browser?.close();
  await Promise.all([server?.close(), service?.close()]);
});

// Page functions: their source is sent to the program, so each stands alone.

/** Opens the sync section from the menu; true once it is there. */
function openSyncSection() {
  if (document.querySelector('[data-settings-section="sync"]')) return true;
  const category = document.querySelector('[data-settings-category="household"]');
  if (category) category.click();
  else document.querySelector('[data-tv-region="menu"] nav button[aria-label="Settings"]')?.click();
  return false;
}

function clickButton(name) {
  const section = document.querySelector('[data-settings-section="sync"]');
  const button = [...(section?.querySelectorAll("button") ?? [])].find(
    (b) => b.textContent === name,
  );
  if (!button || button.disabled) return false;
  button.click();
  return true;
}

function shownCode() {
  const digits = document.querySelector('[data-settings-section="sync"] [data-link-digits]');
  return digits?.getAttribute("data-link-digits") ?? null;
}

/** Answers the question "Join <name>'s household?"; gives its text once asked. */
function answerJoin(yes) {
  const question = document.querySelector('dialog[open] [data-link-question="confirm"]');
  if (!question) return null;
  const text = question.closest("dialog").textContent;
  question.querySelector(yes ? "[data-link-yes]" : "[data-link-no]").click();
  return text;
}

function linkStatus() {
  return (
    document.querySelector('[data-settings-section="sync"] [data-link-status]')?.textContent ?? ""
  );
}

/** True once two devices are listed; presses "Sync now" meanwhile. */
function twoDevices() {
  const section = document.querySelector('[data-settings-section="sync"]');
  if (section?.querySelectorAll("[data-sync-device]").length === 2) return true;
  const now = section?.querySelector("[data-sync-now]");
  if (now && !now.disabled) now.click();
  return false;
}

const deviceNames = () =>
  [...document.querySelectorAll('[data-settings-section="sync"] [data-sync-device]')].map(
    (row) => row.textContent,
  );

test(
  "the program shows a code, the page sends it, and the link survives a restart",
  { timeout: 600000 },
  async () => {
    const { dirs, env } = await isolatedRun();
    await writeGuidedState(dirs.config, {});
    const page = browser.page;
    await page.goto(server.url);
    await page.waitForSelector('[data-testid="app-root"]', { timeout: 60000 });
    await page.focus('[data-tv-region="menu"] nav button[aria-label="Settings"]', {
      timeout: 60000,
    });
    await page.keyboard.press("Enter");
    await page.click('[data-settings-category="household"]', {
      timeout: 60000,
    });
    const section = page.locator('[data-settings-section="sync"]');

    await withProgram({ env, timeoutMs: TIMEOUT, program: testProgramPath }, async (program) => {
      await program.waitFor(openSyncSection);
      // No first: the program stays out of the household; then yes.
      for (const [yes, form] of [
        [false, "Enter a code"],
        [true, "Link another device"],
      ]) {
        await program.waitFor(clickButton, "Show a code");
        const code = await program.waitFor(shownCode);
        assert.match(code, /^\d{9}$/);
        await section.getByRole("button", { name: form, exact: true }).click();
        await section
          .locator("[data-link-code]")
          .fill(`${code.slice(0, 3)} ${code.slice(3, 6)} ${code.slice(6)}`);
        await section.getByRole("button", { name: "Link", exact: true }).click();
        await section
          .locator("[data-link-status]", { hasText: "Done" })
          .waitFor({ timeout: 60000 });
        const asked = await program.waitFor(answerJoin, yes);
        assert.match(asked, /^Join .+’s household\?/);
        if (!yes) {
          await program.waitFor(() => !document.querySelector("[data-sync-device]"));
          assert.equal(await program.evaluate(linkStatus), "");
        }
      }

      await program.waitFor(() => {
        const text = document.querySelector(
          '[data-settings-section="sync"] [data-link-status]',
        )?.textContent;
        return text?.startsWith("This device is linked with") ? text : null;
      });
      await program.waitFor(twoDevices);
      const names = await program.evaluate(deviceNames);
      assert.equal(names.length, 2);
    });

    await withProgram({ env, timeoutMs: TIMEOUT, program: testProgramPath }, async (program) => {
      await program.waitFor(openSyncSection);
      await program.waitFor(twoDevices);
      assert.ok((await program.evaluate(deviceNames)).some((row) => row.includes("this device")));
      assert.equal(await program.evaluate(linkStatus), "");
    });
  },
);
