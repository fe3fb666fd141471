// One bench page in headless Chromium: served from its folder, waited for until it sets its
// result (or its error) on `window`.
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { writeBenchPage } from "./pageBench.mjs";

// `define` replaces expressions in the bundle; `files` is data the page reads beside it
// ("name" → text); `query` is added to the page's address.
export async function runInChromium(
  pageDir,
  entry,
  resultName,
  errorName,
  { define, files = {}, query = "" } = {},
) {
  await writeBenchPage(pageDir, entry, define);
  for (const [name, text] of Object.entries(files)) await writeFile(join(pageDir, name), text);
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
