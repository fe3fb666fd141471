// Bench pages in headless Chromium: a folder served on loopback and one tab on it, either
// driven by the bench or, for a bundled entry, waited for until it sets its result (or its
// error) on `window`.
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { clientCores } from "./cores.mjs";
import { writeBenchPage } from "./pageBench.mjs";

/** A tab, on the served folder's `path` when given; `close()` ends browser and server. The
 * browser is pinned as the goals assume unless `cores` names others. */
export async function openChromiumPage(pageDir, { cores = clientCores(), path } = {}) {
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
  const page = await openChromiumPage(pageDir, { path: query });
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
