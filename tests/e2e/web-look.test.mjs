// The theme, the focus look, the fonts, the display scale and the dialog of the web interface,
// on a fixture page of its components in headless Chromium.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, rm } from "node:fs/promises";
import { join } from "node:path";
import { launchBrowser } from "./lib/browser.mjs";
import { buildFixture } from "./lib/look-build.mjs";
import { artifacts } from "./lib/paths.mjs";
import { serveFolder } from "./lib/static-server.mjs";

let folder;
let server;
let browser;
let page;

before(async () => {
  folder = await buildFixture();
  server = await serveFolder(folder);
  browser = await launchBrowser();
  page = await browser.newPage();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

async function open({ width = 1280, height = 720, query = "", motion = "no-preference" } = {}) {
  await page.emulateMedia({ reducedMotion: motion });
  await page.setViewportSize({ width, height });
  await page.goto(server.url + query);
  await page.waitForSelector(query ? "[data-look=sheet]" : "[data-look=button]");
}

const style = (selector, ...props) =>
  page.$eval(
    selector,
    (element, names) => {
      const computed = getComputedStyle(element);
      return Object.fromEntries(names.map((name) => [name, computed.getPropertyValue(name)]));
    },
    props,
  );

/** Focuses an element the way the remote does: a key press first, so focus shows as visible. */
async function focusByKey(selector) {
  await page.keyboard.press("Shift");
  await page.$eval(selector, (element) => element.focus());
}

/** Longer than the gap under which a second press of a key counts as the key held. */
const pause = () => page.waitForTimeout(120);

const rootPx = () =>
  page.evaluate(() => parseFloat(getComputedStyle(document.documentElement).fontSize));
const px = (value) => parseFloat(value);

const INK = "rgb(246, 246, 250)";
const ON_FOCUS = "rgb(10, 10, 18)";

describe("theme", () => {
  before(() => open());

  test("the page is the dark stage with ink text in Inter", async () => {
    const body = await style("body", "background-color", "color", "font-family");
    assert.equal(body["background-color"], "rgb(10, 10, 18)");
    assert.equal(body.color, INK);
    assert.match(body["font-family"], /^Inter\b/);
    assert.equal((await style(":root", "color-scheme"))["color-scheme"], "dark");
  });

  test("every theme colour reaches its utility", async () => {
    const expected = {
      "bg-deep": "rgb(6, 6, 9)",
      "bg-stage": "rgb(10, 10, 18)",
      "bg-panel": "rgb(16, 16, 23)",
      "bg-surface-1": "rgb(23, 23, 30)",
      "bg-surface-2": "rgb(33, 33, 41)",
      "bg-surface-3": "rgb(44, 44, 53)",
      "bg-lift": "rgb(56, 56, 66)",
      "bg-ink": INK,
      "bg-brand": "rgb(124, 92, 255)",
      "bg-brand-soft": "rgb(179, 162, 255)",
      "bg-danger": "rgb(229, 72, 77)",
      "bg-ink/20": "rgba(246, 246, 250, 0.2)",
      "bg-line": "rgba(246, 246, 250, 0.07)",
    };
    for (const [swatch, colour] of Object.entries(expected)) {
      const { "background-color": actual } = await style(
        `[data-swatch="${swatch}"]`,
        "background-color",
      );
      assert.equal(actual, colour, swatch);
    }
    assert.equal(
      (await style('[data-swatch="text-ink-soft"]', "color")).color,
      "rgb(180, 180, 188)",
    );
    // The default border colour of the kit: hsl(240 7% 17%).
    assert.equal(
      (await style('[data-swatch="bg-stage"]', "border-top-color"))["border-top-color"],
      "rgb(40, 40, 46)",
    );
  });

  test("the fonts load from their own files, one file for every weight", async () => {
    await page.evaluate(() => document.fonts.ready);
    const faces = await page.evaluate(() =>
      [...document.fonts]
        .filter((f) => f.status === "loaded")
        .map((f) => `${f.family} ${f.weight}`),
    );
    assert.ok(faces.includes("Inter 100 900"), faces.join(", "));
    assert.ok(faces.includes("Space Grotesk 300 700"), faces.join(", "));
    assert.match(
      (await style("[data-look=display]", "font-family"))["font-family"],
      /^"?Space Grotesk/,
    );
    const fonts = await page.evaluate(() =>
      performance
        .getEntriesByType("resource")
        .map((e) => new URL(e.name).pathname)
        .filter((p) => p.endsWith(".woff2")),
    );
    assert.deepEqual(fonts.sort(), [
      "/fonts/inter-latin-ext.woff2",
      "/fonts/inter-latin.woff2",
      "/fonts/space-grotesk-latin.woff2",
    ]);
  });
});

describe("focus look", () => {
  test("a plain button shows the ink ring at its gap", async () => {
    await open();
    await focusByKey("[data-look=plain]");
    const ring = await style(
      "[data-look=plain]",
      "outline-style",
      "outline-color",
      "outline-width",
      "outline-offset",
      "box-shadow",
    );
    assert.equal(ring["outline-style"], "solid");
    assert.equal(ring["outline-color"], INK);
    assert.ok(Math.abs(px(ring["outline-width"]) - 0.175 * 16) <= 1, ring["outline-width"]);
    assert.equal(px(ring["outline-offset"]), 2);
    assert.equal(ring["box-shadow"], "none");
  });

  test("buttons and rows turn into a block of ink, secondary text on-focus-soft", async () => {
    await open();
    for (const selector of ["[data-look=button]", "[data-look=g-btn]", "[data-look=row]"]) {
      await focusByKey(selector);
      const look = await style(selector, "background-color", "color", "outline-style");
      assert.deepEqual(
        [look["background-color"], look.color, look["outline-style"]],
        [INK, ON_FOCUS, "none"],
        selector,
      );
    }
    assert.equal(
      (await style("[data-look=row] .text-ink-faint", "color")).color,
      "rgb(74, 74, 85)",
    );
  });

  test("a focused button grows, except when the viewer prefers reduced motion", async () => {
    await open();
    await focusByKey("[data-look=g-btn]");
    assert.match(
      (await style("[data-look=g-btn]", "transform")).transform,
      /^matrix\(1\.03, 0, 0, 1\.03/,
    );
    await open({ motion: "reduce" });
    await focusByKey("[data-look=g-btn]");
    const still = await style("[data-look=g-btn]", "transform", "background-color");
    assert.equal(still.transform, "none");
    assert.equal(still["background-color"], INK);
  });

  test("a loading text waits half a second, also with reduced motion", async () => {
    for (const motion of ["no-preference", "reduce"]) {
      await open({ motion });
      const first = await page.evaluate(() => {
        const text = document.createElement("span");
        text.className = "tv-appear-late";
        text.id = "late-now";
        text.textContent = "Loading…";
        document.body.append(text);
        return getComputedStyle(text).visibility;
      });
      assert.equal(first, "hidden", motion);
      await page.waitForTimeout(700);
      assert.equal((await style("#late-now", "visibility")).visibility, "visible", motion);
    }
  });

  test("a text field keeps its surface and shows an ink border and inset outline", async () => {
    await open();
    await page.click("[data-look=field]");
    const field = await style(
      "[data-look=field]",
      "background-color",
      "border-top-color",
      "outline-style",
      "outline-width",
      "outline-offset",
    );
    assert.equal(field["background-color"], "rgb(23, 23, 30)");
    assert.equal(field["border-top-color"], INK);
    assert.deepEqual(
      [field["outline-style"], px(field["outline-width"]), px(field["outline-offset"])],
      ["solid", 1, -2],
    );
  });

  test("the current row is lifted while its catalogue has no focus, inverted when it has", async () => {
    await open();
    await focusByKey("[data-look=plain]");
    const lifted = await style("[data-look=current]", "background-color", "color");
    assert.deepEqual([lifted["background-color"], lifted.color], ["rgb(44, 44, 53)", INK]);
    await focusByKey("[data-look=current]");
    assert.equal((await style("[data-look=current]", "background-color"))["background-color"], INK);
  });
});

describe("display scale", () => {
  test("the root font size follows the window", async () => {
    await open({ width: 1280, height: 720 });
    const cases = [
      [1280, 720, 16],
      [1920, 1080, 24],
      [800, 600, 14],
      [3000, 720, 16],
      [1400, 900, 17.5],
    ];
    for (const [width, height, expected] of cases) {
      await page.setViewportSize({ width, height });
      await page.waitForFunction(
        (px) => getComputedStyle(document.documentElement).fontSize === `${px}px`,
        expected,
      );
    }
    // Every rem-based length follows it; hairlines do not.
    assert.equal(
      await page.$eval("[data-look=rem-box]", (e) => e.getBoundingClientRect().width),
      10 * 17.5,
    );
    assert.equal(px((await style("[data-look=field]", "border-top-width"))["border-top-width"]), 1);
  });

  test("and the density setting", async () => {
    await open({ width: 1920, height: 1080 });
    for (const [density, expected] of [
      ["xlarge", 31.2],
      ["compact", 20.4],
      ["large", 27.6],
      ["auto", 24],
    ]) {
      await page.evaluate((d) => window.__look.setDensity(d), density);
      await page.waitForFunction(
        (px) =>
          Math.abs(parseFloat(getComputedStyle(document.documentElement).fontSize) - px) < 0.01,
        expected,
      );
    }
    assert.equal(await rootPx(), 24);
  });
});

describe("dialog", () => {
  before(() => open());

  test("traps focus while open, steps back on Back and gives focus back to its opener", async () => {
    await focusByKey("[data-look=opener]");
    await page.keyboard.press("Enter");
    await page.waitForSelector("dialog[open]");
    for (let i = 0; i < 8; i += 1) {
      await page.keyboard.press("Tab");
      assert.ok(
        await page.evaluate(() => !!document.activeElement?.closest("dialog[open]")),
        `Tab ${i}`,
      );
    }
    // Escape on a sub-page only leaves the sub-page.
    await focusByKey("[data-look=sub]");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Escape");
    assert.equal(
      await page.$eval("[data-look=sub]", (e) => e.getAttribute("aria-pressed")),
      "false",
    );
    assert.ok(await page.$("dialog[open]"));
    assert.equal(await page.evaluate(() => window.__look.closes), 0);
    // Backspace in the field deletes a letter; outside it, it is Back.
    await page.click("[data-look=dialog-field]");
    await page.keyboard.press("End");
    await page.keyboard.press("Backspace");
    assert.equal(await page.$eval("[data-look=dialog-field]", (e) => e.value), "ab");
    await focusByKey("[data-look=in-dialog]");
    await pause(); // the same key again at once would count as held
    await page.keyboard.press("Backspace");
    assert.equal(await page.$("dialog[open]"), null);
    assert.equal(await page.evaluate(() => window.__look.closes), 1);
    assert.equal(
      await page.evaluate(() => document.activeElement?.getAttribute("data-look")),
      "opener",
    );
  });

  test("Escape closes it once, and the backdrop is the deep colour", async () => {
    await focusByKey("[data-look=opener]");
    await page.keyboard.press("Enter");
    await page.waitForSelector("dialog[open]");
    const backdrop = await page.$eval(
      "dialog[open]",
      (d) => getComputedStyle(d, "::backdrop").backgroundColor,
    );
    assert.equal(backdrop, "rgba(6, 6, 9, 0.82)");
    const before = await page.evaluate(() => window.__look.closes);
    await pause();
    await page.keyboard.press("Escape");
    assert.equal(await page.$("dialog[open]"), null);
    assert.equal(await page.evaluate(() => window.__look.closes), before + 1);
  });
});

describe("video behind the page", () => {
  test("only the player's dialog shows, over a transparent page", async () => {
    await open();
    await page.click("[data-look=player-opener]");
    await page.waitForSelector("dialog[open][data-player]");
    await page.evaluate(() => document.documentElement.classList.add("native-video"));
    const seen = await page.evaluate(() => {
      const visibility = (s) => getComputedStyle(document.querySelector(s)).visibility;
      return {
        page: visibility("[data-look=plain]"),
        player: visibility("[data-look=in-player]"),
        body: getComputedStyle(document.body).backgroundColor,
        backdrop: getComputedStyle(document.querySelector("dialog[open]"), "::backdrop")
          .backgroundColor,
      };
    });
    assert.deepEqual(seen, {
      page: "hidden",
      player: "visible",
      body: "rgba(0, 0, 0, 0)",
      backdrop: "rgba(0, 0, 0, 0)",
    });
  });
});

describe("avatars", () => {
  test("the contact sheet shows 42 different pictures", async () => {
    await mkdir(artifacts, { recursive: true });
    for (const [width, height] of [
      [1400, 900],
      [1024, 680],
    ]) {
      await open({ width, height, query: "?sheet" });
      await page.waitForFunction(() =>
        [...document.images].every((img) => img.complete && img.naturalWidth > 0),
      );
      const names = await page.$$eval("[data-avatar]", (images) =>
        images.map((img) => img.dataset.avatar),
      );
      assert.equal(new Set(names).size, 42);
      await page.screenshot({
        path: join(artifacts, `look-avatars-${width}x${height}.png`),
        fullPage: true,
      });
    }
  });

  test("two pictures in one page keep their own gradients", async () => {
    await open({ query: "?sheet" });
    const inlined = await page.evaluate(async () => {
      const [a, b] = await Promise.all(
        ["cowboy", "robot"].map((n) => fetch(`/avatars/${n}.svg`).then((r) => r.text())),
      );
      document.body.insertAdjacentHTML(
        "beforeend",
        `<div id="pair" style="display:flex">${a}${b}</div>`,
      );
      return [...document.querySelectorAll("#pair svg")].map(
        (svg) => getComputedStyle(svg.querySelector(":scope > rect")).fill,
      );
    });
    assert.match(inlined[0], /#zav-cowboy-sky/);
    assert.match(inlined[1], /#zav-robot-sky/);
  });
});

describe("screen pieces", () => {
  let pieces;
  let piecesServer;
  let piecesPage;
  before(async () => {
    pieces = await buildFixture("panels");
    piecesServer = await serveFolder(pieces);
    piecesPage = await browser.newPage();
    await piecesPage.setViewportSize({ width: 1920, height: 1080 });
    await piecesPage.goto(piecesServer.url);
    await piecesPage.waitForSelector("[data-now-next]");
    await piecesPage.evaluate(() => document.fonts.ready);
  });
  after(async () => {
    await piecesPage?.close();
    await piecesServer?.close();
    if (pieces) await rm(pieces, { recursive: true, force: true });
  });

  test("the live info panel's lines never overlap in a short column", async () => {
    const boxes = await piecesPage.evaluate(() => {
      const section = document.querySelector("[data-now-next]");
      const items = [...section.children].flatMap((child) =>
        child.matches("[data-now-title]") ? [...child.children] : [child],
      );
      return {
        section: section.getBoundingClientRect().toJSON(),
        items: items
          .filter((e) => getComputedStyle(e).visibility !== "hidden")
          .map((e) => ({ text: e.textContent.slice(0, 30), ...e.getBoundingClientRect().toJSON() }))
          // What the column cuts off below it is not drawn over anything.
          .filter((r) => r.height > 0 && r.top < section.getBoundingClientRect().bottom),
      };
    });
    assert.ok(
      boxes.items.some((r) => r.text.startsWith("Already started")),
      "the card shows",
    );
    for (let i = 1; i < boxes.items.length; i++) {
      const [above, below] = [boxes.items[i - 1], boxes.items[i]];
      assert.ok(above.bottom <= below.top + 0.5, `"${above.text}" runs into "${below.text}"`);
    }
    assert.ok(
      boxes.items.some((r) => r.text.startsWith("Today")),
      "the guide button shows",
    );
  });

  test("Japanese, Chinese and Korean titles show their glyphs, not boxes", async () => {
    // Each character drawn alone in the page's font, against a character no font has.
    const drawn = await piecesPage.evaluate(() => {
      const font = `48px ${getComputedStyle(document.querySelector("[data-cjk]")).fontFamily}`;
      const draw = (text) => {
        const canvas = document.createElement("canvas");
        canvas.width = 64;
        canvas.height = 64;
        const context = canvas.getContext("2d");
        context.font = font;
        context.fillStyle = "#fff";
        context.fillText(text, 4, 52);
        const pixels = context.getImageData(0, 0, 64, 64).data;
        let ink = 0;
        let sum = 0;
        for (let i = 3; i < pixels.length; i += 4) {
          if (pixels[i] > 0) ink++;
          sum = (sum * 31 + pixels[i]) % 1_000_000_007;
        }
        return { ink, sum };
      };
      const box = draw("\u{10FFFD}");
      const text = document.querySelector("[data-cjk]").textContent.replace(/\s/g, "");
      return { box, glyphs: [...text].map((c) => ({ c, ...draw(c) })) };
    });
    const shapes = new Set(drawn.glyphs.map((g) => g.sum));
    for (const g of drawn.glyphs) {
      assert.ok(g.ink > 0, `${g.c} draws nothing`);
      assert.notEqual(g.sum, drawn.box.sum, `${g.c} is drawn as the missing-glyph box`);
    }
    assert.ok(shapes.size >= drawn.glyphs.length - 2, "the characters are drawn alike");
    await piecesPage.locator("[data-cjk]").screenshot({ path: join(artifacts, "cjk.png") });
  });
});
