// The built page opens in headless Chromium and shows the application root.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serveFolder } from "./lib/static-server.mjs";
import { launchBrowser } from "./lib/browser.mjs";
import { webDist } from "./lib/paths.mjs";

let server;
let browser;

before(async () => {
  server = await serveFolder(webDist);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test("the built page starts without page errors", async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(server.url);
  await page.waitForSelector("#root *", { timeout: 20000 });
  assert.deepEqual(errors, []);
});
