// The catalogue page in headless Chromium against the loopback provider at 150,000 films: the
// four views with their panels and content, sort and filter from the panel, a protected
// category behind the parental code, a poster's page and the way back to its tile, and a
// phone that shows one pane at a time and goes back with the Android host's Back button.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFile } from "node:fs/promises";
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { assertFocusInTopLayer } from "./lib/focusCheck.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import {
  installProviderBridge,
  nodeBody,
  nodeFetchInPieces,
} from "./fixtures/subscriptions/providerBridge.mjs";
import { startProvider } from "../../tools/provider/index.js";

const STATE_FILE = "zibtv-state.bin";
const PROFILE = "0c9e2b7a-5d41-4f8e-9a36-2b1d7c4e8f10";
const SIZES = {
  live: 3000,
  movies: Number(process.env.CATALOGUE_FILMS ?? 150_000),
  series: 3000,
};
const LOAD = { timeout: 240_000 };
const WAIT = { timeout: 60_000 };
const MENU = { live: 2, replay: 3, movies: 4, series: 5 };

let provider;
let server;
let browser;
let androidHost;
let lockedId;

const digest = (text) => createHash("sha256").update(text).digest("hex");
const accountKey = (url, user) =>
  `${encodeURIComponent(url.trim().replace(/\/+$/, "").toLowerCase())}~${encodeURIComponent(user.trim())}`;

function savedState() {
  lockedId = String(provider.catalogue.movieCategories[1].category_id);
  const key = `${accountKey(provider.url, provider.username)}|movies`;
  return {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...loopbackSubscription(provider, PROFILE),
    parentalPin: { hash: digest("vemdo+hsk#1234"), at: 1 },
    categoryPrefs: {
      [key]: { states: { [lockedId]: "locked" }, order: [], at: 1 },
    },
  };
}

before(async () => {
  provider = await startProvider(SIZES);
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB" });
  androidHost = await readFile(
    new URL("./fixtures/nav/fakeAndroidHost.js", import.meta.url),
    "utf8",
  );
});
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
});

// The Android host of a phone over the desktop fake shell: its Back-button channel and its
// device question; every other command goes on to the shell underneath.
function phoneHost() {
  const inner = window.__ZIB_INTERNALS__;
  const handlers = new Map();
  let backChannel;
  window.__ZIB_OS__ = {
    ...window.__ZIB_OS__,
    type: "android",
    platform: "android",
  };
  window.__ZIB_INTERNALS__ = Object.freeze({
    ...inner,
    invoke(cmd, args) {
      if (cmd === "plugin:app|register_listener" && args?.event === "back-button") {
        backChannel = args.handler;
        return Promise.resolve(null);
      }
      if (cmd === "plugin:zibplayer|device_info")
        return Promise.resolve({
          manufacturer: "Zib",
          model: "Phone",
          television: false,
        });
      return inner.invoke(cmd, args);
    },
    transformCallback(fn, once) {
      const id = inner.transformCallback(fn, once);
      handlers.set(id, fn);
      return id;
    },
  });
  window.__phone = {
    ready: () => backChannel !== undefined,
    back: () => handlers.get(backChannel)?.(null),
  };
}

async function openApp({ phone = false } = {}) {
  const page = await browser.context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  if (phone) {
    await page.setViewportSize({ width: 390, height: 844 });
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send("Emulation.setTouchEmulationEnabled", {
      enabled: true,
      maxTouchPoints: 5,
    });
  }
  await page.exposeFunction("__zibNodeFetch", nodeFetchInPieces);
  await page.exposeFunction("__zibNodeBody", nodeBody);
  await page.addInitScript(installFakeShell, {
    files: { [STATE_FILE]: { state: JSON.stringify(savedState()) } },
  });
  await page.addInitScript(installProviderBridge);
  if (phone) await page.addInitScript(phoneHost);
  await page.goto(server.url);
  await page.waitForSelector('[data-testid="app-root"]', WAIT);
  return page;
}

const NAMES = {
  live: "Live",
  replay: "Replay",
  movies: "Movies",
  series: "Series",
};

// The side menu's item, or on a phone the bar's button of that name.
async function openView(page, view) {
  await page.evaluate(
    ([i, name]) => {
      const side = document.querySelectorAll('[data-tv-region="menu"] nav button')[i];
      const bar = [...document.querySelectorAll("nav button")].find(
        (b) => b.textContent.trim() === name,
      );
      (side ?? bar).click();
    },
    [MENU[view], NAMES[view]],
  );
  const kind = view === "replay" ? "live" : view;
  await page.waitForSelector(
    `[data-catalogue="${kind}"]${view === "replay" ? "[data-replay]" : ":not([data-replay])"}`,
    WAIT,
  );
}

const tileNames = (page) =>
  page.$$eval("[data-poster-grid] [data-catalog-index]", (tiles) =>
    tiles
      .sort((a, b) => Number(a.dataset.catalogIndex) - Number(b.dataset.catalogIndex))
      .slice(0, 6)
      .map((t) => t.getAttribute("aria-label")),
  );

let page;

/** A key, then focus must be on a visible control of the top layer. */
async function key(on, name) {
  await on.keyboard.press(name);
  await assertFocusInTopLayer(on, `after ${name}`);
}

// As the remote does: the focus on the element (which slides the panel in), then OK.
async function press(on, selector) {
  await on.locator(selector).focus();
  await key(on, "Enter");
}

test("each view shows its panel and its content", async () => {
  page = await openApp();
  for (const view of ["live", "replay", "movies", "series"]) {
    await openView(page, view);
    await page.waitForSelector(
      '[data-category-panel] [data-category]:not([data-category=""]):not([data-category="favorites"])',
      LOAD,
    );
    const content =
      view === "movies" || view === "series"
        ? "[data-poster-grid] [data-catalog-index]"
        : "[data-live-list] [data-catalog-index]";
    await page.waitForSelector(content, LOAD);
  }
  assert.deepEqual(page.errors, []);
});

test("sort and filter from the panel change the grid", async () => {
  await openView(page, "movies");
  await press(page, '[data-category=""]');
  await page.waitForSelector("[data-poster-grid] [data-catalog-index]", LOAD);
  const before = await tileNames(page);
  await press(page, "[data-sort-filter]");
  await page.waitForFunction(
    () => document.activeElement?.getAttribute("data-filter-line") === "order",
    WAIT,
  );
  await key(page, "ArrowRight");
  await key(page, "Escape");
  await page.waitForFunction(() => !document.querySelector("dialog[open]"), WAIT);
  await until(
    async () => (await tileNames(page)).join() !== before.join(),
    "the order changed the grid",
  );
  const sortName = await page.locator("[data-sort-filter]").textContent();
  assert.ok(!sortName.includes("Provider"), sortName);
  assert.deepEqual(page.errors, []);
});

test("a protected category asks for the code", async () => {
  await openView(page, "movies");
  const entry = page.locator(`[data-category-panel] [data-category="${lockedId}"]`);
  await entry.waitFor(WAIT);
  assert.equal(await entry.locator("[data-lock]").count(), 1);
  await entry.click();
  await page.waitForSelector("[data-locked-category]", WAIT);
  await page.locator("[data-pin-enter]").click();
  const field = page.locator('dialog[open] input[inputmode="numeric"]');
  await field.waitFor(WAIT);
  // The fourth digit sends the code.
  await field.fill("1234");
  await page.waitForSelector("[data-poster-grid] [data-catalog-index]", WAIT);
  assert.equal(await page.locator("[data-locked-category]").count(), 0);
  assert.equal(await page.locator("dialog[open]").count(), 0);
  assert.deepEqual(page.errors, []);
});

test("a poster opens its page and Back returns to the same tile", async () => {
  await openView(page, "movies");
  await page.evaluate(() => document.querySelector('[data-category=""]').click());
  await page.waitForFunction(
    () => document.querySelector("[data-catalogue-title]")?.textContent === "All",
    WAIT,
  );
  const tile = page.locator('[data-poster-grid] [data-catalog-index="3"]');
  await tile.waitFor(LOAD);
  await tile.focus();
  await key(page, "Enter");
  await page.waitForSelector("dialog[open]", WAIT);
  await key(page, "Escape");
  await page.waitForFunction(() => !document.querySelector("dialog[open]"), WAIT);
  await page.waitForFunction(
    () => document.activeElement?.getAttribute("data-catalog-index") === "3",
    WAIT,
  );
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a phone shows one pane at a time, with a back bar and the host's Back", async () => {
  const phone = await openApp({ phone: true });
  await phone.waitForFunction(() => window.__phone.ready(), WAIT);
  await openView(phone, "movies");
  const category = phone.locator('[data-category-panel] [data-category=""]');
  await category.waitFor(LOAD);
  assert.equal(await phone.locator("[data-catalogue-content]").count(), 0);
  await category.click();
  await phone.waitForSelector("[data-poster-grid] [data-catalog-index]", LOAD);
  assert.equal(await phone.locator("[data-category-panel]").count(), 0);
  await phone.locator("[data-catalogue-back]").click();
  await phone.waitForSelector("[data-category-panel]", WAIT);
  assert.equal(await phone.locator("[data-catalogue-content]").count(), 0);
  await category.click();
  await phone.waitForSelector("[data-catalogue-back]", WAIT);
  await phone.evaluate(() => window.__phone.back());
  await phone.waitForSelector("[data-category-panel]", WAIT);
  assert.equal(await phone.locator("[data-catalogue-content]").count(), 0);
  assert.deepEqual(phone.errors, []);
  await phone.close();
});
