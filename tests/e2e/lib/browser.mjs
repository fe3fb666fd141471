// Debian's Chromium, headless, through playwright-core; a fresh profile each launch.
import { chmod, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(new URL("../../../web/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const CHROMIUM = "/usr/bin/chromium";

/**
 * `cores`: a taskset list of cores the browser and all its processes are pinned to;
 * `timezoneId`: the page's zone (the machine's when absent);
 * `autoplay` false: the browser's own rule, playback with sound only after a user gesture;
 * `hasTouch`: a touch screen (a coarse pointer).
 */
export async function launchBrowser({
  locale = "fr-FR",
  args = [],
  cores,
  timezoneId,
  autoplay = true,
  hasTouch = false,
} = {}) {
  const profile = await mkdtemp(join(tmpdir(), "zib-chromium-"));
  let executablePath = CHROMIUM;
  if (cores !== undefined) {
    // Beside the profile folder, which Chromium keeps for itself.
    executablePath = `${profile}-pinned`;
    await writeFile(executablePath, `#!/bin/sh\nexec taskset -c ${cores} ${CHROMIUM} "$@"\n`);
    await chmod(executablePath, 0o755);
  }
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    locale,
    ...(timezoneId ? { timezoneId } : {}),
    ...(hasTouch ? { hasTouch } : {}),
    viewport: { width: 1400, height: 900 },
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--disable-quic",
      ...(autoplay ? ["--autoplay-policy=no-user-gesture-required"] : []),
      ...args,
    ],
  });
  return {
    context,
    async newPage() {
      const page = context.pages()[0] ?? (await context.newPage());
      return page;
    },
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
      if (executablePath !== CHROMIUM) await rm(executablePath, { force: true });
    },
  };
}
