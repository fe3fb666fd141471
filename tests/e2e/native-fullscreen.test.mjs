// Inside the real program under Xvfb, F11 and the side menu's button switch the window itself
// to full screen and back, and the page shows the window's state. A window manager runs on
// the display: the GTK window only becomes full screen when one grants the request.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { startProgram } from "./lib/program.mjs";
import { until } from "./lib/until.mjs";

let program;

before(async () => {
  program = await startProgram({ windowManager: true });
  await program.waitFor(() => !!document.querySelector("[data-testid=app-root]"));
});

after(async () => {
  await program?.close();
});

const windowFullscreen = async () => {
  const answer = await program.invoke("plugin:window|is_fullscreen", {
    label: "main",
  });
  assert.equal(answer.ok, true, String(answer.value));
  return answer.value;
};

async function waitForWindow(fullscreen) {
  const deadline = Date.now() + 15000;
  while ((await windowFullscreen()) !== fullscreen) {
    if (Date.now() > deadline) throw new Error(`the window never became fullscreen=${fullscreen}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// The page's own key handler is what turns F11 into the window command.
const pressF11 = () =>
  program.evaluate(() => {
    const target = document.activeElement ?? document.body;
    target.dispatchEvent(
      new KeyboardEvent("keydown", {
        key: "F11",
        bubbles: true,
        cancelable: true,
      }),
    );
  });

test("F11 switches the window to full screen and back", async () => {
  assert.equal(await windowFullscreen(), false);
  const windowed = await program.windowRect();
  await pressF11();
  await waitForWindow(true);
  // The window manager resizes after it reports the state.
  await until(async () => {
    const full = await program.windowRect();
    return full.width > windowed.width && full.height > windowed.height;
  }, "the full-screen window to cover the screen");
  await pressF11();
  await waitForWindow(false);
});

test("the menu's button does the same and shows the state", async () => {
  await program.evaluate(async () => {
    document.querySelector("[data-quick-primary]")?.click();
    await new Promise((ok) => setTimeout(ok, 100));
    document.querySelector("[data-quick-later]")?.click();
  });
  await program.waitFor(() => !document.querySelector("dialog[open]"));
  const button = "[data-fullscreen-button]";
  await program.evaluate((s) => document.querySelector(s).click(), button);
  await waitForWindow(true);
  await program.waitFor(
    (s) => document.querySelector(s).getAttribute("aria-pressed") === "true",
    button,
  );
  await program.evaluate((s) => document.querySelector(s).click(), button);
  await waitForWindow(false);
  await program.waitFor(
    (s) => document.querySelector(s).getAttribute("aria-pressed") === "false",
    button,
  );
});
