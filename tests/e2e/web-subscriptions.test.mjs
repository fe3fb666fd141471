// The subscription screens in headless Chromium against the loopback provider: a pasted
// link is added and tested (its expiry shown), edited, activated and removed after its
// confirmation; Back closes the form before the dialog.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { installProviderBridge, nodeFetch } from "./fixtures/subscriptions/providerBridge.mjs";
import { installSecretsStandIn } from "./fixtures/subscriptions/secrets.mjs";
import { startProvider } from "../../tools/provider/index.js";

const STATE_FILE = "zibtv-state.bin";
const EXPIRY = Math.floor(Date.UTC(2031, 4, 20, 12) / 1000);
const USER = "anna";
const PASSWORD = "s3cret-pw";
const files = {
  [STATE_FILE]: {
    state: JSON.stringify({ version: 1, quickStartDone: true, locale: "en" }),
  },
};

let provider;
let server;
let browser;
let page;

before(async () => {
  provider = await startProvider({
    username: USER,
    password: PASSWORD,
    expDate: EXPIRY,
    live: 20,
    movies: 20,
    series: 5,
  });
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
  page = await browser.context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  await page.exposeFunction("__zibNodeFetch", nodeFetch);
  await page.addInitScript(installFakeShell, { files });
  await page.addInitScript(installProviderBridge);
  await page.addInitScript(installSecretsStandIn);
  await page.goto(server.url);
  await page.waitForSelector('[data-testid="app-root"]', { timeout: 60000 });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
});

const savedState = () =>
  page.evaluate((file) => {
    const text = window.__fakeShell.disk()[file]?.state;
    return text === undefined ? null : JSON.parse(text);
  }, STATE_FILE);
const card = (id) => page.locator(`[data-profile-card="${id}"]`);
// Presses closer together than a person's count as a held key.
const press = async (key) => {
  await page.waitForTimeout(150);
  await page.keyboard.press(key);
};
const dialogOpen = () => page.locator("dialog[open] [data-subscriptions]").count();

test("a pasted link is added, tested with its expiry, edited, activated and removed", async () => {
  await page.locator("[data-home] button").click();
  await page.waitForSelector("dialog[open] [data-subscriptions]");

  // Paste the whole link into the server field of an empty form.
  await page.locator("[data-profile-add]").first().click();
  await page
    .locator("[data-profile-url]")
    .fill(`${provider.url}/get.php?username=${USER}&password=${PASSWORD}&type=m3u_plus`);
  assert.equal(await page.locator("[data-profile-form]").inputValue(), "127.0.0.1");
  assert.equal(await page.locator("[data-profile-username]").inputValue(), USER);
  assert.equal(await page.locator("[data-profile-password]").inputValue(), PASSWORD);
  assert.equal(await page.locator("[data-profile-password]").getAttribute("type"), "password");
  await page.locator("[data-profile-submit]").click();

  const expiry = await page.evaluate((s) => new Date(s * 1000).toLocaleDateString("en"), EXPIRY);
  const result = page.locator('[data-profile-result="ok"]');
  await result.waitFor();
  assert.equal(await result.textContent(), `Connected — expires on ${expiry}`);

  const first = await until(async () => {
    const state = await savedState();
    return state?.profiles?.length === 1 && state.activeProfileId === state.profiles[0].id
      ? state.profiles[0]
      : null;
  }, "the new subscription saved and active");
  assert.equal(first.name, "127.0.0.1");
  assert.equal(first.username, USER);
  assert.notEqual(first.password, PASSWORD, "the password is saved in protected form");
  assert.equal(await card(first.id).locator("[data-profile-active]").count(), 1);
  assert.match(await card(first.id).textContent(), new RegExp(`${USER} / ••••••••`));
  assert.doesNotMatch(await page.locator("body").innerText(), new RegExp(PASSWORD));

  // Edit its name: the card shows it, it stays active and is tested again.
  await card(first.id).locator("[data-profile-edit]").click();
  await page.locator("[data-profile-form]").fill("Living room");
  await page.getByRole("button", { name: "Save" }).click();
  await card(first.id).getByRole("heading", { name: "Living room" }).waitFor();
  await card(first.id).locator('[data-profile-result="ok"]').waitFor();

  // A second one with a wrong password: stored and active, its test fails with the reason.
  await page.locator("[data-profile-add]").click();
  await page.locator("[data-profile-form]").fill("Spare");
  await page.locator("[data-profile-url]").fill(provider.url);
  await page.locator("[data-profile-username]").fill(USER);
  await page.locator("[data-profile-password]").fill("wrong");
  await page.locator("[data-profile-submit]").click();
  const failed = page.locator('[data-profile-result="failed"]');
  await failed.waitFor();
  assert.equal(await failed.textContent(), "Compte refusé, expiré ou inactif.");
  const second = await until(async () => {
    const state = await savedState();
    return state?.profiles?.length === 2 ? state.profiles[1] : null;
  }, "the second subscription saved");
  assert.equal((await savedState()).activeProfileId, second.id);

  // Activate the first again.
  await card(first.id).locator("[data-profile-activate]").click();
  await card(first.id).locator("[data-profile-active]").waitFor();
  await until(async () => (await savedState()).activeProfileId === first.id, "first active");

  // Remove the second: the first press only arms the confirmation.
  await card(second.id).locator("[data-profile-remove]").click();
  assert.equal(await card(second.id).count(), 1);
  await card(second.id).locator("[data-profile-confirm-remove]").click();
  await card(second.id).waitFor({ state: "detached" });
  await until(async () => (await savedState()).profiles.length === 1, "the removal saved");
  assert.deepEqual(page.errors, []);
});

test("Back closes the open form first, then the dialog", async () => {
  if (!(await dialogOpen())) {
    await page.locator("[data-home] button").click();
    await page.waitForSelector("dialog[open] [data-subscriptions]");
  }
  await page.locator("[data-profile-add]").click();
  await page.locator("[data-profile-form]").waitFor();
  await page.locator("[data-profile-form]").focus();
  await press("Escape");
  await page.locator("[data-profile-form]").waitFor({ state: "detached", timeout: 5000 });
  assert.equal(await dialogOpen(), 1, "the first Back keeps the dialog");
  await press("Escape");
  await until(async () => (await dialogOpen()) === 0, "the second Back closes the dialog", 5000);
});
