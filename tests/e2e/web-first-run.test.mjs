// A fresh profile walks through the first-run guide to a tested subscription of the loopback
// provider, and that subscription's catalogue loads into the interface.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { startProvider } from "../../tools/provider/index.js";

const WAIT = { timeout: 60000 };
const LIVE = 40;
const MOVIES = 60;

let server;
let provider;
let browser;

before(async () => {
  server = await serveFolder(webDist);
  provider = await startProvider({ live: LIVE, movies: MOVIES, series: 20 });
  browser = await launchBrowser({ locale: "en-GB" });
});
after(async () => {
  await browser?.close();
  await provider?.close();
  await server?.close();
});

// The program's HTTP service, played by Node: the page's bridge commands reach `__zibHttp`.
function installHttpBridge() {
  const shell = window.__ZIB_INTERNALS__;
  const requests = new Map();
  let nextRid = 1;
  const http = {
    "plugin:http|fetch": ({ clientConfig }) => {
      const rid = nextRid++;
      requests.set(rid, { config: clientConfig });
      return rid;
    },
    "plugin:http|fetch_send": async ({ rid }) => {
      const request = requests.get(rid);
      const answer = await window.__zibHttp(request.config);
      request.body = Uint8Array.from(atob(answer.body), (c) => c.charCodeAt(0));
      return {
        status: answer.status,
        statusText: "",
        url: answer.url,
        headers: answer.headers,
        rid,
      };
    },
    "plugin:http|fetch_read_body": ({ rid }) => {
      const request = requests.get(rid);
      requests.delete(rid);
      const out = new Uint8Array(request.body.length + 1);
      out.set(request.body);
      out[request.body.length] = 1;
      return out;
    },
    "plugin:http|fetch_cancel": ({ rid }) => requests.delete(rid) && null,
    "plugin:http|fetch_cancel_body": ({ rid }) => requests.delete(rid) && null,
  };
  window.__ZIB_INTERNALS__ = Object.freeze({
    ...shell,
    invoke: (cmd, args) => (http[cmd] ? Promise.resolve(http[cmd](args)) : shell.invoke(cmd, args)),
  });
}

async function openPage() {
  const page = await browser.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  await page.exposeBinding("__zibHttp", async (_source, config) => {
    const url = new URL(config.url);
    // Loopback only: anything else is a fault of the page.
    if (url.hostname !== "127.0.0.1")
      return { status: 599, url: config.url, headers: [], body: "" };
    const response = await fetch(url, {
      method: config.method,
      headers: config.headers,
    });
    const body = Buffer.from(await response.arrayBuffer()).toString("base64");
    return {
      status: response.status,
      url: response.url,
      headers: [...response.headers],
      body,
    };
  });
  await page.addInitScript(installFakeShell, {});
  await page.addInitScript(installHttpBridge);
  await page.goto(server.url);
  return page;
}

const step = (page) =>
  page.evaluate(() => document.querySelector("[data-quick-start]")?.dataset.quickStep ?? null);

test("the guide leads a fresh profile to a tested subscription and its catalogue", async () => {
  const page = await openPage();
  await page.waitForSelector("[data-quick-start]", WAIT);
  assert.equal(await step(page), "app");

  // Language and text size, then the new-device card opens the subscriptions above the guide.
  await page.click('[data-quick-density="large"]');
  assert.equal(await step(page), "app");
  await page.click('[data-quick-locale="en"]');
  await page.waitForSelector('[data-quick-step="source"]', WAIT);
  // A card focused by the remote turns into a block of ink: its title must not be ink too.
  for (const card of ["[data-quick-join]", "[data-quick-new]"]) {
    await page.keyboard.press("Shift");
    await page.focus(card);
    const look = await page.$eval(card, (e) => ({
      fill: getComputedStyle(e).backgroundColor,
      title: getComputedStyle(e.querySelector(":scope > span")).color,
    }));
    assert.notEqual(look.title, look.fill, `${card}: the title is drawn in its fill's colour`);
  }
  await page.click("[data-quick-new]");
  await page.click("[data-subscriptions] [data-profile-add]");
  await page.waitForSelector("[data-profile-url]", WAIT);
  await page.fill("[data-profile-form]", "Loopback");
  await page.fill("[data-profile-url]", provider.url);
  await page.fill("[data-profile-username]", provider.username);
  await page.fill("[data-profile-password]", provider.password);
  await page.click("[data-profile-submit]");

  // The tested subscription continues the guide to the languages read from its categories.
  await page.waitForSelector('[data-quick-step="languages"]', WAIT);
  await page.waitForSelector("[data-language-picker]", WAIT);
  const asked = provider.requests.map((r) =>
    new URL(r.url, provider.url).searchParams.get("action"),
  );
  for (const action of ["get_live_categories", "get_vod_categories", "get_series_categories"])
    assert.ok(asked.includes(action), `${action} asked`);
  // The subscriptions dialog may still be open above the guide: close it with its button.
  await page.evaluate(() =>
    document
      .querySelector("[data-subscriptions]")
      ?.closest("dialog")
      ?.querySelector("button")
      ?.click(),
  );
  await page.waitForSelector("[data-subscriptions]", {
    ...WAIT,
    state: "detached",
  });
  await page.click("[data-quick-done]");
  await page.waitForSelector("[data-quick-start]", {
    ...WAIT,
    state: "detached",
  });

  // The catalogue of the new subscription is in the interface: its views count it.
  await page.evaluate(() =>
    document.querySelectorAll('[data-tv-region="menu"] nav button')[2].click(),
  );
  await page.waitForFunction(
    (n) =>
      document
        .querySelector('[data-catalogue="live"] [data-catalogue-items]')
        ?.getAttribute("data-catalogue-items") === String(n),
    LIVE,
    WAIT,
  );
  await page.evaluate(() =>
    document.querySelectorAll('[data-tv-region="menu"] nav button')[4].click(),
  );
  await page.waitForFunction(
    (n) =>
      document
        .querySelector('[data-catalogue="movies"] [data-catalogue-items]')
        ?.getAttribute("data-catalogue-items") === String(n),
    MOVIES,
    WAIT,
  );
  assert.deepEqual(page.errors, []);
});
