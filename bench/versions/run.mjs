#!/usr/bin/env node
// Versions while playing and the Android layout loop, in headless Chromium (the loop needs a
// laid-out page). `node bench/versions/run.mjs`.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { runInChromium } from "../lib/chromiumBench.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = await mkdtemp(join(tmpdir(), "zib-bench-versions-"));
try {
  const chromium = await runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__versionsBench",
    "__versionsError",
  );
  console.log(`versions: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
} finally {
  await rm(dir, { recursive: true, force: true });
}
