// The whole app in a browser tab against the loopback provider, its subscription active and
// the first-run guide done, as the live checks open it.
import { loopbackSubscription } from "./loopbackSubscription.mjs";
import { installFakeShell } from "../fixtures/start/fakeShell.mjs";
import { installProviderBridge, nodeFetch } from "../fixtures/subscriptions/providerBridge.mjs";

/**
 * A new tab of `browser` with the app served at `url` started, `extra` over its saved state;
 * the tab's page errors gather in `page.errors`. `touch`: a touch tablet (a coarse pointer),
 * its CDP session in `page.cdp`.
 */
export async function openLiveApp({
  browser,
  url,
  provider,
  profileId,
  extra = {},
  touch = false,
}) {
  const page = await browser.context.newPage();
  if (touch) {
    await page.setViewportSize({ width: 1024, height: 768 });
    page.cdp = await browser.context.newCDPSession(page);
    await page.cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  }
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  const state = {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...loopbackSubscription(provider, profileId),
    groupQualities: false,
    ...extra,
  };
  await page.exposeFunction("__zibNodeFetch", nodeFetch);
  await page.addInitScript(installFakeShell, {
    files: { "zibtv-state.bin": { state: JSON.stringify(state) } },
  });
  await page.addInitScript(installProviderBridge);
  // Headless Chromium here counts no decoded sound, which would hand every channel to mpv.
  await page.addInitScript(() =>
    Object.defineProperty(HTMLMediaElement.prototype, "webkitAudioDecodedByteCount", {
      get: () => 1,
    }),
  );
  await page.goto(url);
  await page.waitForSelector('[data-testid="app-root"]', { timeout: 60_000 });
  return page;
}
