// The Android engine's page side in Debian's Chromium, against the fake player plugin in the
// page: where the native picture goes ("set_layout"), the root class that makes the page
// transparent over it, and the other dialogs hidden meanwhile.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { launchBrowser } from "./lib/browser.mjs";
import { buildTestPage } from "./lib/page-build.mjs";
import { join } from "node:path";
import { repoRoot } from "./lib/paths.mjs";
import { serveFolder } from "./lib/static-server.mjs";

const PAGE = "app/player/testing/nativePage.html";

let outDir;
let server;
let browser;

before(async () => {
  // The style sheet's build finds its Tailwind settings from the working folder; these checks
  // measure the laid-out page, so they need it.
  process.chdir(join(repoRoot, "web"));
  outDir = await buildTestPage(PAGE, "zib-native-player-");
  server = await serveFolder(outDir);
  browser = await launchBrowser({ locale: "en-US" });
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

const layouts = (page) =>
  page.evaluate(() => window.zibPlugin.calls("set_layout").map((c) => c.args));

/**
 * Waits until the last layout sent has this mode and, unless hidden, the video's rectangle as
 * it is now (the screen moves the video into place after its first frame), and answers it.
 */
async function layoutMode(page, mode) {
  await page.waitForFunction(
    (m) => {
      const last = window.zibPlugin?.calls("set_layout").at(-1)?.args;
      if (last?.mode !== m) return false;
      if (m === "hidden") return true;
      const r = document.querySelector("video[data-player-video]").getBoundingClientRect();
      return (
        last.x === Math.round(r.left) &&
        last.y === Math.round(r.top) &&
        last.width === Math.round(r.width) &&
        last.height === Math.round(r.height)
      );
    },
    mode,
    { timeout: 20_000 },
  );
  return (await layouts(page)).at(-1);
}

/** The page with its style sheet applied: the video fills the window. */
async function open(page, kind = "film") {
  await page.goto(`${server.url}${PAGE}?kind=${kind}`);
  await page.waitForFunction(
    () =>
      document.querySelector("video[data-player-video]")?.getBoundingClientRect().width ===
      window.innerWidth,
    null,
    { timeout: 20_000 },
  );
}

/** The page's own clock: lets several 250 ms layout ticks go by. */
const ticks = (page, ms) =>
  page.evaluate((wait) => new Promise((resolve) => setTimeout(resolve, wait)), ms);

const looks = (page) =>
  page.evaluate(() => {
    const style = (el) => (el ? getComputedStyle(el) : null);
    const player = document.querySelector("dialog[data-player]");
    const other = document.querySelector("dialog:not([data-player])");
    return {
      rootClass: document.documentElement.classList.contains("native-video"),
      body: style(document.body).backgroundColor,
      appRoot: style(document.querySelector("#root > *"))?.visibility,
      player: player?.open ? style(player).visibility : "closed",
      playerBackground: player?.open ? style(player).backgroundColor : "",
      other: other?.open ? style(other).visibility : "closed",
    };
  });

describe("the Android picture's layout", () => {
  test("set_layout goes only on change; behind holds exactly with the root class", async () => {
    const page = await browser.newPage();
    await open(page);
    const first = await layoutMode(page, "behind");
    assert.deepEqual(first, {
      mode: "behind",
      x: 0,
      y: 0,
      width: 1400,
      height: 900,
      scale: 1,
    });
    const count = (await layouts(page)).length;
    await ticks(page, 1500);
    assert.equal((await layouts(page)).length, count, "nothing moved, nothing sent");

    assert.deepEqual(await looks(page), {
      rootClass: true,
      body: "rgba(0, 0, 0, 0)",
      appRoot: "hidden",
      player: "visible",
      playerBackground: "rgba(0, 0, 0, 0)",
      other: "closed",
    });
    // Another dialog opened over the playing picture waits hidden; the player's stays.
    await page.evaluate(() => window.zibOtherDialog(true));
    await page.waitForSelector("[data-other-dialog]", { state: "attached" });
    assert.equal((await looks(page)).other, "hidden");
    assert.equal((await looks(page)).player, "visible");
    await page.evaluate(() => window.zibOtherDialog(false));

    await page.setViewportSize({ width: 1200, height: 700 });
    assert.deepEqual(await layoutMode(page, "behind"), {
      mode: "behind",
      x: 0,
      y: 0,
      width: 1200,
      height: 700,
      scale: 1,
    });
    await page.close();
  });

  test("minimised the picture goes above the preview; with a dialog open it is hidden", async () => {
    const page = await browser.newPage();
    await open(page, "live");
    await layoutMode(page, "behind");
    await page.evaluate(() => window.zibMinimise(true));
    await page.waitForFunction(() =>
      document
        .getElementById("live-preview-slot")
        ?.contains(document.querySelector("video[data-player-video]")),
    );
    const above = await layoutMode(page, "above");
    const slot = await page.evaluate(() => {
      const r = document.getElementById("live-preview-slot").getBoundingClientRect();
      return {
        x: Math.round(r.left),
        y: Math.round(r.top),
        width: Math.round(r.width),
      };
    });
    assert.deepEqual({ x: above.x, y: above.y, width: above.width }, slot);
    assert.equal((await looks(page)).rootClass, false);

    await page.evaluate(() => window.zibOtherDialog(true));
    const hidden = await layoutMode(page, "hidden");
    assert.deepEqual(hidden, { mode: "hidden", scale: 1 });
    const seen = await looks(page);
    assert.equal(seen.rootClass, false);
    assert.equal(seen.other, "visible");

    await page.evaluate(() => window.zibOtherDialog(false));
    await layoutMode(page, "above");
    await page.evaluate(() => window.zibMinimise(false));
    await layoutMode(page, "behind");
    assert.equal((await looks(page)).rootClass, true);
    await page.close();
  });
});
