// The built page starts in the browser's language when it is one of the four, in French
// otherwise: every text of the start screen is the catalogue's text in that language.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { importWebModule } from "./lib/web-module.mjs";

const WAIT = { timeout: 60000 };

// Browser language → the interface language, and the page's `lang` (left as the page has
// it when the browser's language is none of the four).
const CASES = [
  { browser: "de-DE", locale: "de", lang: "de" },
  { browser: "it-IT", locale: "it", lang: "it" },
  { browser: "en-GB", locale: "en", lang: "en" },
  { browser: "pt-BR", locale: "fr", lang: "fr" },
];

let server;
let i18n;
let homeTexts;
/** The menu's views in order, as the interface lists them. */
let MENU;

before(async () => {
  server = await serveFolder(webDist);
  const [{ baseTexts }, { mainTexts }, { UI_LOCALES }] = await Promise.all([
    importWebModule("i18n/base/index.ts"),
    importWebModule("i18n/main/index.ts"),
    importWebModule("i18n/locale.ts"),
  ]);
  i18n = { baseTexts, mainTexts, UI_LOCALES };
  ({ homeTexts } = await importWebModule("library/home/homeTexts.ts"));
  ({ MENU_VIEWS: MENU } = await importWebModule("app/chrome/views.ts"));
});
after(async () => {
  await server?.close();
});

function expected(locale) {
  const base = i18n.baseTexts(locale);
  const main = i18n.mainTexts(locale);
  return {
    guide: {
      title: main.quickWelcome,
      buttons: ["Français", "Deutsch", "English", "Italiano", main.auto, main.large, main.xlarge],
    },
    start: {
      menu: MENU.map((view) => base.nav[view]),
      source: base.profile.noProfiles,
      hint: homeTexts(locale).noSource,
      button: homeTexts(locale).addSource,
    },
  };
}

test("the four languages' start screens can be told apart", () => {
  const screens = i18n.UI_LOCALES.map((locale) => JSON.stringify(expected(locale)));
  assert.equal(new Set(screens).size, i18n.UI_LOCALES.length);
});

for (const { browser: language, locale, lang } of CASES) {
  test(`with the browser in ${language} the start screen speaks "${locale}"`, async () => {
    const browser = await launchBrowser({ locale: language });
    try {
      const page = await browser.newPage();
      const errors = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      await page.goto(server.url);
      const text = (selector) => page.locator(selector).innerText();

      // Outside the program the run starts from the defaults: the first-run guide first.
      await page.waitForSelector("[data-quick-start]", WAIT);
      const guide = {
        title: await text("[data-quick-start] h1"),
        buttons: await page.locator("[data-quick-start] button").allInnerTexts(),
      };
      await page.click("[data-quick-primary]");
      await page.click("[data-quick-later]");
      await page.waitForSelector("[data-quick-start]", {
        ...WAIT,
        state: "detached",
      });
      await page.waitForSelector("[data-home] p", WAIT);
      const start = {
        menu: await page
          .locator('[data-tv-region="menu"] nav button')
          .evaluateAll((buttons) => buttons.map((b) => b.querySelector("span").innerText)),
        source: await text(".tv-brand .text-sm"),
        hint: await text("[data-home] p"),
        button: await text("[data-home] button"),
      };

      assert.deepEqual({ guide, start }, expected(locale));
      assert.equal(await page.evaluate(() => document.documentElement.lang), lang);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
}
