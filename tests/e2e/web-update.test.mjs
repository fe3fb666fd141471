// The update dialog in the built page, with a fake of the desktop program that answers the
// installer kind "linux-x64" and takes its HTTP requests to the loopback household service:
// the dialog over the start screen with the focus on Install, "Later", and the settings'
// own check when the host has no manifest.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { importWebModule } from "./lib/web-module.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { openSettingsCategory } from "./lib/sideMenu.mjs";
import { installProviderBridge, nodeFetch } from "./fixtures/subscriptions/providerBridge.mjs";
import { startSyncService } from "../../tools/sync/index.js";

const WAIT = { timeout: 60000 };
const DIALOG = "[data-update-dialog]";
const savedState = {
  "zibtv-state.bin": {
    state: JSON.stringify({ version: 1, quickStartDone: true, locale: "en" }),
  },
};

let server;
let browser;
let service;
let folder;
let base;

before(async () => {
  folder = await mkdtemp(join(tmpdir(), "zib-update-page-"));
  service = await startSyncService({ updates: folder });
  ({ syncServerBase: base } = await importWebModule("household/sync/syncServerBase.ts"));
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await service?.close();
  await rm(folder, { recursive: true, force: true });
});

const serveManifest = (manifest) =>
  writeFile(join(folder, "latest.json"), JSON.stringify(manifest));

async function openPage() {
  const page = await browser.context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  // The page asks the built-in household host; the test's own answers it.
  await page.exposeFunction("__zibNodeFetch", (request) =>
    nodeFetch({ ...request, url: request.url.replace(base, service.url) }),
  );
  await page.clock.install();
  await page.addInitScript(installFakeShell, {
    files: savedState,
    updateKind: "linux-x64",
  });
  await page.addInitScript(installProviderBridge);
  await page.goto(server.url);
  await page.waitForSelector('[data-testid="app-root"]', WAIT);
  return page;
}

test("the dialog opens over the start screen 15 s after the start, the focus on Install", async () => {
  await serveManifest({
    version: "9.0.0",
    notes: { en: "- Faster start\n- <b>New</b> guide" },
    desktop: { "linux-x64": { file: "zibtv-9.0.0.run", signature: "c2ln" } },
  });
  const page = await openPage();
  try {
    await page.clock.fastForward(14_000);
    assert.equal(await page.$(DIALOG), null);
    await page.clock.fastForward(1_500);
    await page.waitForSelector(DIALOG, WAIT);
    assert.equal(
      await page.locator("dialog[open] h2").first().textContent(),
      "ZibTV 9.0.0 is available",
    );
    await page.waitForFunction(
      () => document.activeElement?.hasAttribute("data-update-install"),
      null,
      WAIT,
    );
    assert.deepEqual(await page.locator("[data-release-notes] li").allTextContents(), [
      "•Faster start",
      "•<b>New</b> guide",
    ]);
    assert.equal(await page.locator("[data-release-notes] b").count(), 0);
    const requests = service.requests.map((r) => r.url);
    assert.deepEqual(requests, ["/app/latest.json"]);

    await page.getByRole("button", { name: "Later" }).click();
    await page.waitForSelector(DIALOG, { state: "detached", ...WAIT });
    // The next check finds the same version: still put off.
    await page.clock.fastForward(12 * 3_600_000);
    await until(async () => service.requests.length === 2, "the second check");
    await page.evaluate(
      () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))),
    );
    assert.equal(await page.$(DIALOG), null);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test("the settings' check says up to date when the host has no manifest", async () => {
  await rm(join(folder, "latest.json"), { force: true });
  const page = await openPage();
  try {
    await openSettingsCategory(page, "about");
    const check = page.getByRole("button", { name: "Check for updates" });
    await check.waitFor(WAIT);
    await check.click();
    await page.getByText("ZibTV is up to date.").waitFor(WAIT);
    assert.equal(await page.$(DIALOG), null);
    assert.equal(await page.locator("[data-update-controls] [role=alert]").count(), 0);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});
