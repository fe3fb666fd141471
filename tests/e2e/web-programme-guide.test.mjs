// The programme guide and the catalogue match in headless Chromium against the loopback
// provider, the page in another zone than the provider: Right opens the running programme,
// days hold the programmes of the page's local days, a programme is kept, a past one
// plays its catch-up, and a programme named after a film opens the film's page.
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { GUIDE_DAYS, shiftPageClock } from "./lib/pageClock.mjs";
import { until } from "./lib/until.mjs";
import { openFromMenu } from "./lib/sideMenu.mjs";
import { findPlayerUrl } from "./lib/playerUrl.mjs";
import { assertFocusInTopLayer } from "./lib/focusCheck.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { installProviderBridge, nodeFetch } from "./fixtures/subscriptions/providerBridge.mjs";
import { schedule, startProvider } from "../../tools/provider/index.js";

const PROFILE = "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6";
const PROVIDER_ZONE = "Europe/Paris";
const PAGE_ZONE = "America/New_York";

let provider;
let server;
let browser;
let page;
let channelIndex;
let film;
/** The time the provider's guide is built for, in seconds; today's while unset. */
let guideAt;

before(async () => {
  provider = await startProvider({
    live: 20,
    movies: 5,
    series: 2,
    timezone: PROVIDER_ZONE,
    now: () => guideAt ?? Date.now() / 1000,
  });
  for (let i = 0; i < 20 && channelIndex === undefined; i++)
    if (Number(provider.catalogue.liveStream(i).tv_archive_duration) >= 2) channelIndex = i;
  film = provider.catalogue.movie(0);
  // What runs now on every channel is the first film, under a guide's kind prefix.
  const now = Math.floor(Date.now() / 1000);
  provider.setAnswer("get_short_epg", {
    epg_listings: [
      {
        id: "m1",
        title: `Film : ${film.name}`,
        description: "",
        start_timestamp: now - 600,
        stop_timestamp: now + 6600,
      },
      {
        id: "m2",
        title: "Le journal",
        description: "",
        start_timestamp: now + 6600,
        stop_timestamp: now + 8400,
      },
    ],
  });
  server = await serveFolder(webDist);
  ({ browser, page } = await openApp());
});

/** The app in a browser of its own, with the loopback subscription. */
async function openApp(options = {}) {
  const browser = await launchBrowser({
    locale: "en-GB",
    timezoneId: PAGE_ZONE,
    ...options,
  });
  return { browser, page: await openTab(browser) };
}

/** A tab of the app in `browser`; `at` sets the page's clock (seconds), this tab only. */
async function openTab(browser, at) {
  const state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...loopbackSubscription(provider, PROFILE),
    groupQualities: false,
  };
  const page = await browser.context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  if (at !== undefined) await shiftPageClock(page, at);
  await page.exposeFunction("__zibNodeFetch", nodeFetch);
  await page.addInitScript(installFakeShell, {
    files: { "zibtv-state.bin": { state: JSON.stringify(state) } },
  });
  await page.addInitScript(installProviderBridge);
  await page.goto(server.url);
  await page.waitForSelector('[data-testid="app-root"]', { timeout: 60000 });
  return page;
}
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
});

// After each key, focus must be on a visible control of the top layer.
const press = async (key, tab = page) => {
  await tab.waitForTimeout(150);
  await tab.keyboard.press(key);
  await assertFocusInTopLayer(tab, `after ${key}`);
};
const active = (attribute, tab = page) =>
  tab.evaluate((a) => document.activeElement?.hasAttribute(a) ?? false, attribute);
async function pressUntil(key, attribute, what) {
  for (let i = 0; i < 60; i++) {
    if (await active(attribute)) return;
    await press(key);
  }
  throw new Error(`no ${what}`);
}
const localTime = (seconds) =>
  new Intl.DateTimeFormat("en-GB", {
    hour: "2-digit",
    minute: "2-digit",
    timeZone: PAGE_ZONE,
    hourCycle: "h23",
  }).format(new Date(seconds * 1000));
const localDate = (seconds) =>
  new Intl.DateTimeFormat("en-CA", { timeZone: PAGE_ZONE }).format(new Date(seconds * 1000));

async function openChannel(tab = page) {
  await openFromMenu(tab, "Live", (key) => press(key, tab));
  const row = tab.locator(`[data-live-list] [data-catalog-index="${channelIndex}"]`);
  await row.waitFor({ timeout: 60000 });
  await row.focus();
}

test("the guide of a channel: the match, the days, a kept programme and a catch-up", async () => {
  await openChannel();
  // The film index is built a while after the channel shows; then the panel says so.
  const card = page.locator("[data-now-next] [data-match-card]");
  await card.waitFor({ timeout: 30000 });
  assert.match(await card.getAttribute("aria-label"), /^In your films: /);

  await press("ArrowRight");
  await until(() => active("data-epg-current"), "the running programme focused");

  // The match button below it opens the film's page over the list.
  await pressUntil("ArrowDown", "data-epg-match", "match button");
  await press("Enter");
  await page.locator(`[data-movie-detail="${film.stream_id}"]`).waitFor({ state: "attached" });
  await press("Escape");
  await until(
    async () => ((await page.locator("[data-movie-detail]").count()) === 0 ? true : null),
    "the film page closed",
  );
  await page.locator("[data-epg-match]").focus();

  // Yesterday holds the listing's programmes of the page's yesterday.
  await pressUntil("ArrowUp", "data-epg-day", "day bar");
  await press("ArrowLeft");
  const id = provider.catalogue.liveStream(channelIndex).stream_id;
  const query = new URLSearchParams({
    username: provider.username,
    password: provider.password,
    action: "get_simple_data_table",
    stream_id: String(id),
  });
  const listing = (await (await fetch(`${provider.url}/player_api.php?${query}`)).json())
    .epg_listings;
  const yesterday = localDate(Date.now() / 1000 - 86_400 * 1);
  const today = localDate(Date.now() / 1000);
  assert.notEqual(yesterday, today);
  const wanted = listing
    .filter((p) => localDate(Number(p.start_timestamp)) === yesterday)
    .map(
      (p) =>
        `${localTime(Number(p.start_timestamp))} – ${localTime(Number(p.stop_timestamp ?? p.end_timestamp))}`,
    );
  assert.ok(wanted.length > 0, "the provider has programmes yesterday");
  const shown = await until(async () => {
    const times = await page.$$eval(
      "[data-epg-guide] [data-epg-item]:not([data-epg-day])",
      (items) => items.map((e) => e.querySelector("span")?.textContent ?? ""),
    );
    return times.length > 0 ? times : null;
  }, "yesterday's programmes");
  assert.deepEqual(shown, wanted);

  // Keep a past programme, then play it.
  await pressUntil("ArrowDown", "data-epg-replay", "replayable programme");
  const times = await page.evaluate(() => document.activeElement.querySelector("span").textContent);
  await press("ArrowRight");
  assert.ok(await active("data-epg-keep"));
  await press("Enter");
  await until(
    async () =>
      (await page.evaluate(() => document.activeElement.getAttribute("aria-pressed"))) === "true",
    "the keep button pressed",
  );
  await press("ArrowLeft");
  assert.ok(await active("data-epg-replay"));
  const asked = provider.timeshifts.length;
  await press("Enter");
  const timeshift = await until(async () => {
    if (provider.timeshifts.length > asked) return provider.timeshifts.at(-1);
    const url = await page.evaluate(findPlayerUrl);
    if (url?.includes("/timeshift/")) await nodeFetch({ method: "GET", url, headers: {} });
    return provider.timeshifts.length > asked ? provider.timeshifts.at(-1) : null;
  }, "the provider asked for the recording");
  assert.equal(localTime(timeshift.start), times.split("–")[0].trim());
  assert.deepEqual(page.errors, []);
});

test("the guide shows each day's programmes decoded, on fixed days", async () => {
  // The provider's own guide, not the fixed running programme of the first check.
  provider.setAnswer("get_short_epg", undefined);
  try {
    for (const [day, time] of GUIDE_DAYS) {
      const at = Date.parse(time) / 1000;
      guideAt = at;
      const tab = await openTab(browser, at);
      try {
        await openChannel(tab);
        // The panel beside the list names the running programme once the guide is in.
        const running = schedule(provider.catalogue, channelIndex, at, at + 1, PROVIDER_ZONE)[0];
        await until(
          async () =>
            (await tab.locator("[data-now-next]").textContent()).includes(running.title) || null,
          `the running programme named on ${day}`,
        );
        await press("ArrowRight", tab);
        await until(() => active("data-epg-current", tab), `the running programme on ${day}`);
        const shown = await until(async () => {
          const texts = await tab.$$eval(
            "[data-epg-guide] [data-epg-item]:not([data-epg-day]):not([data-epg-match]):not([data-epg-restart])",
            (items) => items.map((e) => e.textContent ?? ""),
          );
          return texts.length >= 3 ? texts : null;
        }, `the guide of ${day}`);
        const titles = schedule(
          provider.catalogue,
          channelIndex,
          at - 86_400,
          at + 86_400,
          PROVIDER_ZONE,
        ).map((p) => p.title);
        for (const text of shown)
          assert.ok(
            titles.some((title) => text.includes(title)),
            `on ${day}, "${text}" shows one of the provider's titles`,
          );
        assert.deepEqual(tab.errors, []);
      } finally {
        await tab.close();
      }
    }
  } finally {
    guideAt = undefined;
  }
});

test("on a touch screen the panel's button opens today's guide", async () => {
  const touch = await openApp({ hasTouch: true });
  try {
    const { page } = touch;
    await page
      .locator('[data-tv-region="menu"] nav button[aria-label="Live"]')
      .dispatchEvent("click");
    const button = page.locator("[data-now-next] [data-day-guide]");
    await button.waitFor({ timeout: 60000 });
    assert.equal(await button.textContent(), "Today’s guide");
    await button.tap();
    await page.locator("[data-epg-guide] [data-epg-day]").waitFor();
    assert.match(await page.locator("[data-epg-day]").textContent(), /^Today · /);
    assert.deepEqual(page.errors, []);
  } finally {
    await touch.browser.close();
  }
});
