// The live and replay views in headless Chromium against the loopback provider, the page in
// another zone than the provider: programme lines from its guide, a broken logo's icon,
// typed numbers, a long OK for a favourite, and a recording chosen in the replay dialog.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { until } from "./lib/until.mjs";
import { findPlayerUrl } from "./lib/playerUrl.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import {
  installProviderBridge,
  nodeFetch,
} from "./fixtures/subscriptions/providerBridge.mjs";
import { startProvider } from "../../tools/provider/index.js";

const STATE_FILE = "zibtv-state.bin";
const PROFILE = "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6";
const PROVIDER_ZONE = "Europe/Paris";
const PAGE_ZONE = "America/New_York";

let provider;
let server;
let browser;
let page;
let brokenLogo;

before(async () => {
  provider = await startProvider({
    live: 150,
    movies: 5,
    series: 2,
    timezone: PROVIDER_ZONE,
  });
  const state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    profiles: [
      {
        id: PROFILE,
        name: "Loopback",
        baseUrl: provider.url,
        username: provider.username,
        password: provider.password,
        createdAt: 1,
      },
    ],
    activeProfileId: PROFILE,
    source: "xtream",
    groupQualities: false,
  };
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB", timezoneId: PAGE_ZONE });
  page = await browser.context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  // The first channel with a logo gets a broken one.
  for (let i = 0; i < 150 && !brokenLogo; i++) {
    const icon = provider.catalogue.liveStream(i).stream_icon;
    if (icon) brokenLogo = { index: i, icon };
  }
  await page.route(brokenLogo.icon, (route) =>
    route.fulfill({
      status: 404,
      contentType: "text/html",
      body: "<p>gone</p>",
    }),
  );
  await page.exposeFunction("__zibNodeFetch", nodeFetch);
  await page.addInitScript(installFakeShell, {
    files: { [STATE_FILE]: { state: JSON.stringify(state) } },
  });
  await page.addInitScript(installProviderBridge);
  await page.goto(server.url);
  await page.waitForSelector('[data-testid="app-root"]', { timeout: 60000 });
});
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
});

// Presses closer together than a person's count as a held key.
const press = async (key) => {
  await page.waitForTimeout(150);
  await page.keyboard.press(key);
};
const focusedRow = () =>
  page.evaluate(() => {
    const row = document.activeElement?.closest("[data-catalog-index]");
    return row
      ? {
          index: Number(row.getAttribute("data-catalog-index")),
          text: row.textContent,
        }
      : null;
  });

async function openView(name) {
  // As a remote does: focus the menu item, press OK.
  await page
    .locator(`[data-tv-region="menu"] nav button[aria-label="${name}"]`)
    .focus();
  await press("Enter");
  const first = page.locator('[data-live-list] [data-catalog-index="0"]');
  await first.waitFor({ timeout: 60000 });
  await first.focus();
}

test("the live list shows the provider's programmes, numbers and favourites", async () => {
  await openView("Live");

  // Programme lines arrive from the short guides of the rows on screen.
  const lines = await until(async () => {
    const texts = await page
      .locator("[data-live-list] [data-row-programme]")
      .allTextContents();
    return texts.filter((t) => t.trim() !== "").length >= 3 ? texts : null;
  }, "programme lines in the rows");
  assert.ok(
    lines.every((t) => !/^[A-Za-z0-9+/]{12,}={0,2}$/.test(t)),
    "titles decoded",
  );

  // The broken logo's row shows the television.
  const broken = page.locator(`[data-catalog-index="${brokenLogo.index}"]`);
  await broken.locator("[data-logo-fallback]").waitFor();
  assert.equal(await page.locator(`img[src="${brokenLogo.icon}"]`).count(), 0);

  // 1, 2, 3 focuses channel 123, then a long OK marks it a favourite.
  for (const digit of "123") await press(digit);
  await page.locator("[data-number-overlay]").waitFor();
  const row = await until(async () => {
    const r = await focusedRow();
    return r && r.index !== 0 ? r : null;
  }, "channel 123 focused");
  assert.match(row.text, /^123/);
  await page.keyboard.down("Enter");
  await page.waitForTimeout(900);
  await page.keyboard.up("Enter");
  const starred = page.locator(
    `[data-catalog-index="${row.index}"] [aria-label="Favourites"]`,
  );
  await starred.waitFor();
  const name = String(provider.catalogue.liveStream(122).name);
  const message = await page.locator("[data-number-message]").textContent();
  assert.match(message, /added to favourites/);
  assert.ok(message.includes(name.slice(0, 4)), `${message} names ${name}`);
  assert.deepEqual(page.errors, []);
});

test("the replay dialog opens on today, changes days and plays a recording", async () => {
  await openView("Replay");
  await press("Enter");
  const day = page.locator("dialog[open] [data-replay-day]");
  await until(
    async () => ((await day.textContent()) === "Today" ? true : null),
    "today's replays",
  );
  await press("ArrowLeft");
  assert.equal(await day.textContent(), "Yesterday");
  await press("ArrowRight");
  assert.equal(await day.textContent(), "Today");
  await page.locator('dialog[open] [aria-selected="true"]').waitFor();
  const chosen = await page
    .locator('dialog[open] [aria-selected="true"]')
    .textContent();
  const asked = provider.timeshifts.length;
  await press("Enter");
  await until(
    async () =>
      (await page.locator("dialog[open] [data-replay-list]").count()) === 0
        ? true
        : null,
    "the dialog closed",
  );

  // The address asks the programme's start, to the minute, in the provider's zone.
  const timeshift = await until(async () => {
    if (provider.timeshifts.length > asked) return provider.timeshifts.at(-1);
    // Without the page's engine asking, fetch what the player was given.
    const url = await page.evaluate(findPlayerUrl);
    if (url?.includes("/timeshift/"))
      await nodeFetch({ method: "GET", url, headers: {} });
    return provider.timeshifts.length > asked
      ? provider.timeshifts.at(-1)
      : null;
  }, "the provider asked for the recording");
  const [startText] = chosen.split("–");
  const local = await page.evaluate(
    ({ at, zone }) =>
      new Intl.DateTimeFormat("en-GB", {
        hour: "2-digit",
        minute: "2-digit",
        timeZone: zone,
        hourCycle: "h23",
      }).format(new Date(at * 1000)),
    { at: timeshift.start, zone: PAGE_ZONE },
  );
  assert.equal(local, startText.trim());
  assert.deepEqual(page.errors, []);
});
