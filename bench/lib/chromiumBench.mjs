// Bench pages in headless Chromium: a folder served on loopback and one tab on it, either
// driven by the bench or, for a bundled entry, waited for until it sets its result (or its
// error) on `window`.
import { writeBenchPage } from "./pageBench.mjs";

/** A tab, on the served folder's `path` when given; `close()` ends browser and server. */
export async function openChromiumPage(pageDir, { cores, path } = {}) {
  const { launchBrowser } = await import("../../tests/e2e/lib/browser.mjs");
  const { serveFolder } = await import("../../tests/e2e/lib/static-server.mjs");
  const server = await serveFolder(pageDir);
  const browser = await launchBrowser({ locale: "en-US", cores });
  const tab = await browser.newPage();
  if (path !== undefined) await tab.goto(`${server.url}${path}`);
  return {
    tab,
    url: server.url,
    version: browser.context.browser()?.version() ?? "",
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

export async function runInChromium(pageDir, entry, resultName, errorName) {
  await writeBenchPage(pageDir, entry);
  const page = await openChromiumPage(pageDir, { path: "" });
  try {
    const done = await page.tab.waitForFunction(
      ([result, error]) => window[result] ?? window[error],
      [resultName, errorName],
      { timeout: 600_000, polling: 500 },
    );
    return { version: page.version, text: await done.jsonValue() };
  } finally {
    await page.close();
  }
}
