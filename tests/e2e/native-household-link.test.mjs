// Linking the test program with a Chromium page of the app as the other device: the program
// shows a code in its settings, the page sends it, the program is asked before it joins (no,
// then yes, by the remote's keys), the page says which, and the program lists both devices,
// also after a restart.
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
import {
  clickButton,
  deviceNames,
  devicesListed,
  joinQuestion,
  linkStatus,
  linkStatusStarting,
  openSyncSection,
  shownCode,
} from "./fixtures/householdSync/programSync.mjs";
import { remoteKey, remoteKeyTo } from "./lib/focusCheck.mjs";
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
      // No first: the program stays out of the household and the page says so; then yes.
      // After the no the page's code form stays open, with what it said.
      for (const [yes, form] of [
        [false, "Enter a code"],
        [true, null],
      ]) {
        await program.waitFor(clickButton, "Show a code");
        const code = await program.waitFor(shownCode);
        assert.match(code, /^\d{9}$/);
        if (form) await section.getByRole("button", { name: form, exact: true }).click();
        await section
          .locator("[data-link-code]")
          .fill(`${code.slice(0, 3)} ${code.slice(3, 6)} ${code.slice(6)}`);
        await section.getByRole("button", { name: "Link", exact: true }).click();
        assert.match(await program.waitFor(joinQuestion), /^Join .+’s household\?/);
        // Until the program's user answers, the page claims nothing.
        await section
          .locator("[data-link-status]", { hasText: "on the other device" })
          .waitFor({ timeout: 60000 });
        await program.waitFor(() => document.activeElement?.matches("[data-link-yes]"));
        if (!yes) await remoteKeyTo(program, "ArrowRight", "[data-link-no]");
        await remoteKey(program, "OK");
        const said = yes ? "Done" : "The other device said no";
        await section.locator("[data-link-status]", { hasText: said }).waitFor({ timeout: 60000 });
        if (!yes) {
          await program.waitFor(() => !document.querySelector("[data-sync-device]"));
          assert.equal(await program.evaluate(linkStatus), "");
        }
      }

      await program.waitFor(linkStatusStarting, "This device is linked with");
      await program.waitFor(devicesListed, 2);
      const names = await program.evaluate(deviceNames);
      assert.equal(names.length, 2);
    });

    await withProgram({ env, timeoutMs: TIMEOUT, program: testProgramPath }, async (program) => {
      await program.waitFor(openSyncSection);
      await program.waitFor(devicesListed, 2);
      assert.ok((await program.evaluate(deviceNames)).some((row) => row.includes("this device")));
      assert.equal(await program.evaluate(linkStatus), "");
    });
  },
);
