// The live and replay views in headless Chromium against the loopback provider, the page in
// another zone than the provider: programme lines from its guide, a broken logo's icon,
// typed numbers, a long OK for a favourite, and a recording chosen in the replay dialog.
// On the list's own page (its favourites selected): arranging them with the remote, and the
// arrange buttons on a touch phone and a touch tablet.
import { loopbackSubscription } from "./lib/loopbackSubscription.mjs";
import { after, before, describe, test } from "node:test";
import { readFile, rm } from "node:fs/promises";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { buildWebPage, LIVE_LIST_PAGE } from "./lib/webTestPage.mjs";
import { GUIDE_DAYS, shiftPageClock } from "./lib/pageClock.mjs";
import { until } from "./lib/until.mjs";
import { openFromMenu } from "./lib/sideMenu.mjs";
import { findPlayerUrl } from "./lib/playerUrl.mjs";
import { assertFocusInTopLayer } from "./lib/focusCheck.mjs";
import { installFakeShell } from "./fixtures/start/fakeShell.mjs";
import { installProviderBridge, nodeFetch } from "./fixtures/subscriptions/providerBridge.mjs";
import { schedule, startProvider } from "../../tools/provider/index.js";

const STATE_FILE = "zibtv-state.bin";
const PROFILE = "0d5e7c1a-2b3c-4d5e-8f90-a1b2c3d4e5f6";
const PROVIDER_ZONE = "Europe/Paris";
const PAGE_ZONE = "America/New_York";

let provider;
let server;
let browser;
let page;
let brokenLogo;
let state;
/** The time the provider's guide is built for, in seconds; today's while unset. */
let guideAt;

before(async () => {
  provider = await startProvider({
    live: 150,
    movies: 5,
    series: 2,
    timezone: PROVIDER_ZONE,
    now: () => guideAt ?? Date.now() / 1000,
  });
  state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...loopbackSubscription(provider, PROFILE),
    groupQualities: false,
  };
  server = await serveFolder(webDist);
  browser = await launchBrowser({ locale: "en-GB", timezoneId: PAGE_ZONE });
  // The first channel with a logo gets a broken one.
  for (let i = 0; i < 150 && !brokenLogo; i++) {
    const icon = provider.catalogue.liveStream(i).stream_icon;
    if (icon) brokenLogo = { index: i, icon };
  }
  page = await openApp();
});

/** A tab of the app with the loopback subscription; `at` sets the page's clock (seconds). */
async function openApp(at) {
  const tab = await browser.context.newPage();
  tab.errors = [];
  tab.on("pageerror", (e) => tab.errors.push(String(e)));
  await tab.route(brokenLogo.icon, (route) =>
    route.fulfill({
      status: 404,
      contentType: "text/html",
      body: "<p>gone</p>",
    }),
  );
  // The page's clock shifted to `at`, this tab only (the context's clock would move all tabs).
  if (at !== undefined) await shiftPageClock(tab, at);
  await tab.exposeFunction("__zibNodeFetch", nodeFetch);
  await tab.addInitScript(installFakeShell, {
    files: { [STATE_FILE]: { state: JSON.stringify(state) } },
  });
  await tab.addInitScript(installProviderBridge);
  await tab.goto(server.url);
  await tab.waitForSelector('[data-testid="app-root"]', { timeout: 60000 });
  return tab;
}
after(async () => {
  await browser?.close();
  await server?.close();
  await provider?.close();
});

// Presses closer together than a person's count as a held key. After each, focus must be on
// a visible control of the top layer.
const press = async (key, tab = page) => {
  await tab.waitForTimeout(150);
  await tab.keyboard.press(key);
  await assertFocusInTopLayer(tab, `after ${key}`);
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

async function openView(name, tab = page) {
  await openFromMenu(tab, name, (key) => press(key, tab));
  const first = tab.locator('[data-live-list] [data-catalog-index="0"]');
  await first.waitFor({ timeout: 60000 });
  await first.focus();
}

test("the live list shows the provider's programmes, numbers and favourites", async () => {
  await openView("Live");

  // Programme lines arrive from the short guides of the rows on screen.
  const lines = await until(async () => {
    const texts = await page.locator("[data-live-list] [data-row-programme]").allTextContents();
    return texts.filter((t) => t.trim() !== "").length >= 3 ? texts : null;
  }, "programme lines in the rows");
  // Still encoded would be text that is the base64 of UTF-8 text; a long plain word such as
  // "Telegiornale" only looks like it.
  const encoded = (t) => {
    const text = Buffer.from(t, "base64").toString("utf8");
    return (
      /^[A-Za-z0-9+/]{2,}={0,2}$/.test(t) &&
      t.length % 4 === 0 &&
      Buffer.from(text).toString("base64") === t
    );
  };
  assert.deepEqual(lines.filter(encoded), [], "titles decoded");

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
  // The message comes and goes: watched for from before the press.
  const said = page.waitForFunction(
    () => {
      const text = document.querySelector("[data-number-message]")?.textContent ?? "";
      return /favourites/.test(text) ? text : null;
    },
    undefined,
    { timeout: 60000 },
  );
  await page.keyboard.down("Enter");
  await page.waitForTimeout(900);
  await page.keyboard.up("Enter");
  await assertFocusInTopLayer(page, "after a long OK");
  const starred = page.locator(`[data-catalog-index="${row.index}"] [aria-label="Favourites"]`);
  await starred.waitFor();
  const name = String(provider.catalogue.liveStream(122).name);
  const message = await (await said).jsonValue();
  assert.match(message, /added to favourites/);
  assert.ok(message.includes(name.slice(0, 4)), `${message} names ${name}`);
  assert.deepEqual(page.errors, []);
});

test("the live list shows the decoded programmes of other days' guides", async () => {
  const running = (index, at) => schedule(provider.catalogue, index, at, at + 1, PROVIDER_ZONE)[0];
  for (const [day, time] of GUIDE_DAYS) {
    const at = Date.parse(time) / 1000;
    guideAt = at;
    const tab = await openApp(at);
    try {
      await openView("Live", tab);
      const rows = await until(async () => {
        const found = await tab
          .locator("[data-live-list] [data-catalog-index]")
          .evaluateAll((list) =>
            list.map((row) => ({
              index: Number(row.getAttribute("data-catalog-index")),
              text: row.textContent,
              line: row.querySelector("[data-row-programme]")?.textContent.trim() ?? "",
            })),
          );
        return found.filter((r) => r.line !== "").length >= 3 ? found : null;
      }, `programme lines on ${day}`);
      for (const { index, text, line } of rows) {
        if (line === "") continue;
        const stream = provider.catalogue.liveStream(index);
        assert.ok(text.startsWith(String(index + 1)), `row ${index} is channel ${index + 1}`);
        const { title } = running(index, at);
        assert.ok(line.endsWith(title), `${day}, row ${index}: "${line}" shows "${title}"`);
      }
      assert.deepEqual(tab.errors, []);
    } finally {
      guideAt = undefined;
      await tab.close();
    }
  }
});

test("with the side menu over the live view the list keeps its share of the width", async () => {
  // Still in the live view of the test before, on one of its rows.
  await page.locator("[data-live-list] [data-catalog-index]").first().focus();
  // A long title in the info panel, as the provider's next programmes have them.
  await page.evaluate(() => {
    const list = document.querySelector("[data-now-next]");
    const line = document.createElement("p");
    line.className = "truncate text-sm";
    line.textContent = "09:45 Series - GR: Ο τελευταίος Ταξίδι - Saison 1 Épisode 12 ".repeat(3);
    list.append(line);
  });
  // Left to the categories, Left again to the menu.
  await until(async () => {
    await press("ArrowLeft");
    return (await page.$('.tv-workspace[data-panel="menu"]')) ? true : null;
  }, "the side menu");
  const widths = await page.evaluate(() => {
    const pane = document.querySelector("[data-live-pane]");
    const [list, info] = [...pane.children];
    return {
      list: list.getBoundingClientRect().width,
      info: info.getBoundingClientRect().width,
      name: document
        .querySelector("[data-live-list] [data-catalog-index] .truncate")
        .getBoundingClientRect().width,
    };
  });
  const share = widths.list / (widths.list + widths.info);
  assert.ok(share > 0.44, `the list has ${Math.round(share * 100)} % of the width`);
  assert.ok(widths.name > 150, `a channel name has ${Math.round(widths.name)} px`);
  await until(async () => {
    await press("ArrowRight");
    return (await page.$("[data-live-list] [data-catalog-index]:focus")) ? true : null;
  }, "back in the list");
});

test("the replay dialog opens on today, changes days and plays a recording", async () => {
  // Midday in the page's zone: today has recordings whatever the hour the test runs at.
  const at = Date.parse("2026-03-10T12:00:00-04:00") / 1000;
  guideAt = at;
  const tab = await openApp(at);
  try {
    await replayDays(tab);
  } finally {
    guideAt = undefined;
    await tab.close();
  }
});

async function replayDays(tab) {
  await openView("Replay", tab);
  await press("Enter", tab);
  const day = tab.locator("dialog[open] [data-replay-day]");
  await until(async () => ((await day.textContent()) === "Today" ? true : null), "today's replays");
  await press("ArrowLeft", tab);
  assert.equal(await day.textContent(), "Yesterday");
  await press("ArrowRight", tab);
  assert.equal(await day.textContent(), "Today");
  await tab.locator('dialog[open] [aria-selected="true"]').waitFor();
  // Rows with a long title stay inside the dialog, the title cut instead.
  const overflow = await tab.evaluate(() => {
    const dialog = document.querySelector("dialog[open]");
    const row = document.querySelector("dialog[open] [data-replay-row]");
    row.querySelector(".truncate").textContent = "Le Grand Débat [VOST] ".repeat(12);
    const edge = dialog.getBoundingClientRect().right;
    return [...dialog.querySelectorAll("[data-replay-row]")].map(
      (r) => r.getBoundingClientRect().right - edge,
    );
  });
  assert.ok(Math.max(...overflow) <= 0, `rows overflow the dialog by ${Math.max(...overflow)} px`);
  const chosen = await tab.locator('dialog[open] [aria-selected="true"]').textContent();
  const asked = provider.timeshifts.length;
  await press("Enter", tab);
  await until(
    async () =>
      (await tab.locator("dialog[open] [data-replay-list]").count()) === 0 ? true : null,
    "the dialog closed",
  );

  // The address asks the programme's start, to the minute, in the provider's zone.
  const timeshift = await until(async () => {
    if (provider.timeshifts.length > asked) return provider.timeshifts.at(-1);
    // Without the page's engine asking, fetch what the player was given.
    const url = await tab.evaluate(findPlayerUrl);
    if (url?.includes("/timeshift/")) await nodeFetch({ method: "GET", url, headers: {} });
    return provider.timeshifts.length > asked ? provider.timeshifts.at(-1) : null;
  }, "the provider asked for the recording");
  const [startText] = chosen.split("–");
  const local = await tab.evaluate(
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
  assert.deepEqual(tab.errors, []);
}

describe("arranging favourites", () => {
  let listDir;
  let listServer;
  let androidHost;
  before(async () => {
    listDir = await buildWebPage(LIVE_LIST_PAGE);
    listServer = await serveFolder(listDir);
    androidHost = await readFile(
      new URL("./fixtures/nav/fakeAndroidHost.js", import.meta.url),
      "utf8",
    );
  });
  after(async () => {
    await listServer?.close();
    if (listDir) await rm(listDir, { recursive: true, force: true });
  });

  /**
   * A tab on the list's page; `touch` emulates a touch screen (a coarse pointer), `android`
   * puts the fake Android host of a phone in the page, for its Back button.
   */
  async function openList({ width = 1400, height = 900, touch = false, android = false } = {}) {
    const tab = await browser.context.newPage();
    tab.errors = [];
    tab.on("pageerror", (e) => tab.errors.push(String(e)));
    await tab.setViewportSize({ width, height });
    if (touch) {
      const cdp = await browser.context.newCDPSession(tab);
      await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    }
    if (android) {
      await tab.addInitScript({ content: androidHost });
      // A phone, not a television: the device classes stay on.
      await tab.addInitScript(() => {
        const inner = window.__ZIB_INTERNALS__;
        window.__ZIB_INTERNALS__ = Object.freeze({
          ...inner,
          invoke: (cmd, args) =>
            cmd === "plugin:zibplayer|device_info"
              ? Promise.resolve({ manufacturer: "Zib", model: "Phone", television: false })
              : inner.invoke(cmd, args),
        });
      });
    }
    await tab.goto(`${listServer.url}${LIVE_LIST_PAGE}`);
    await tab.locator('[data-live-list] [data-catalog-index="0"]').waitFor();
    return tab;
  }
  const favourites = (tab) => tab.evaluate(() => window.liveList.appStore.getState().favorites);
  const rowNames = (tab, selector = "[data-catalog-index]") =>
    tab
      .locator(`[data-live-list] ${selector}`)
      .evaluateAll((rows) =>
        rows
          .sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top))
          .map((r) => /Channel \d+/.exec(r.textContent)?.[0]),
      );

  test("with the remote: a long OK, Move, Down twice and OK", async () => {
    const tab = await openList();
    try {
      await tab.locator('[data-catalog-index="0"]').focus();
      await tab.keyboard.down("Enter");
      await tab.waitForTimeout(900);
      await tab.keyboard.up("Enter");
      await assertFocusInTopLayer(tab, "after a long OK");
      await tab.locator("dialog[open] [data-fav-move]").waitFor();
      assert.equal(
        await tab.evaluate(() => document.activeElement?.hasAttribute("data-fav-move")),
        true,
      );
      await tab.keyboard.press("Enter");
      await assertFocusInTopLayer(tab, "after Enter on Move");
      await tab.locator("[data-moving]").waitFor();
      for (const _ of [1, 2]) {
        await tab.waitForTimeout(150);
        await tab.keyboard.press("ArrowDown");
        await assertFocusInTopLayer(tab, "after ArrowDown");
      }
      await until(
        async () => ((await favourites(tab)).join() === "2,3,1,4" ? true : null),
        "channel 1 moved twice",
      );
      await tab.waitForTimeout(150);
      await tab.keyboard.press("Enter");
      await assertFocusInTopLayer(tab, "after Enter");
      await tab.waitForFunction(() => !document.querySelector("[data-moving]"));
      assert.deepEqual(await rowNames(tab), ["Channel 2", "Channel 3", "Channel 1", "Channel 4"]);
      const focused = await tab.evaluate(() => document.activeElement?.textContent);
      assert.match(focused, /Channel 1/);
      assert.deepEqual(tab.errors, []);
    } finally {
      await tab.close();
    }
  });

  for (const [name, size, phone] of [
    ["a touch phone", { width: 390, height: 844 }, true],
    ["a touch tablet", { width: 1280, height: 800 }, false],
  ]) {
    test(`on ${name}: the arrange buttons`, async () => {
      const tab = await openList({ ...size, touch: true, android: phone });
      try {
        // The phone lays out the list alone, the tablet beside the preview.
        assert.equal(await tab.locator("[data-preview-idle]").count(), phone ? 0 : 1);
        await tab.getByRole("button", { name: "Arrange", exact: true }).click();
        await tab.locator("[data-arrange-row]").first().waitFor();
        assert.equal(
          await tab.getByRole("button", { name: "Move up: Channel 1" }).isDisabled(),
          true,
        );
        assert.equal(
          await tab.getByRole("button", { name: "Move down: Channel 4" }).isDisabled(),
          true,
        );
        await tab.getByRole("button", { name: "Move down: Channel 1" }).click();
        await until(
          async () => ((await favourites(tab)).join() === "2,1,3,4" ? true : null),
          "channel 1 moved down",
        );
        await tab.getByRole("button", { name: "Move up: Channel 4" }).click();
        await until(
          async () => ((await favourites(tab)).join() === "2,1,4,3" ? true : null),
          "channel 4 moved up",
        );
        assert.deepEqual(await rowNames(tab, "[data-arrange-row]"), [
          "Channel 2",
          "Channel 1",
          "Channel 4",
          "Channel 3",
        ]);
        await tab.getByRole("button", { name: "Done", exact: true }).click();
        await tab.locator("[data-arrange-row]").first().waitFor({ state: "detached" });
        assert.deepEqual(await rowNames(tab), ["Channel 2", "Channel 1", "Channel 4", "Channel 3"]);
        if (phone) {
          // The host's Back button leaves the arrange mode, the order kept.
          await tab.getByRole("button", { name: "Arrange", exact: true }).click();
          await tab.locator("[data-arrange-row]").first().waitFor();
          await tab.waitForFunction(() => window.__fakeHost.ready());
          await tab.evaluate(() => window.__fakeHost.back());
          await tab.locator("[data-arrange-row]").first().waitFor({ state: "detached" });
          assert.equal((await favourites(tab)).join(), "2,1,4,3");
        }
        assert.deepEqual(tab.errors, []);
      } finally {
        await tab.close();
      }
    });
  }
});
