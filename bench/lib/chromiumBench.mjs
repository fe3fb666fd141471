// One bench page in headless Chromium: served from its folder, waited for until it sets its
// result (or its error) on `window`.
import { writeBenchPage } from "./pageBench.mjs";

export async function runInChromium(pageDir, entry, resultName, errorName, query = "") {
  await writeBenchPage(pageDir, entry);
  const { launchBrowser } = await import("../../tests/e2e/lib/browser.mjs");
  const { serveFolder } = await import("../../tests/e2e/lib/static-server.mjs");
  const server = await serveFolder(pageDir);
  const browser = await launchBrowser({ locale: "en-US" });
  try {
    const tab = await browser.newPage();
    await tab.goto(server.url + query);
    const done = await tab.waitForFunction(
      ([result, error]) => window[result] ?? window[error],
      [resultName, errorName],
      { timeout: 600_000, polling: 500 },
    );
    return {
      version: browser.context.browser()?.version() ?? "",
      text: await done.jsonValue(),
    };
  } finally {
    await browser.close();
    await server.close();
  }
}
