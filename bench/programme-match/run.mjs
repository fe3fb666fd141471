#!/usr/bin/env node
// Programme-to-catalogue matching in headless Chromium at 150,000 films and 30,000 series from
// the loopback provider: building both title indexes (total and longest task), matching one
// programme, and a day change in a guide holding a 14-day listing of 1,000 programmes.
// Figures only: `node bench/programme-match/run.mjs [films] [series]`.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { startProvider } from "../../tools/provider/index.js";
import { runInChromium } from "../lib/chromiumBench.mjs";
import { warmProvider } from "../lib/warmProvider.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const films = Number(process.argv[2] ?? 150_000);
const series = Number(process.argv[3] ?? 30_000);
const dir = await mkdtemp(join(tmpdir(), "zib-bench-match-"));
const provider = await startProvider({ live: 10, movies: films, series });
try {
  await warmProvider(provider, provider.username, provider.password);
  const files = {};
  for (const action of [
    "get_vod_streams",
    "get_vod_categories",
    "get_series",
    "get_series_categories",
  ]) {
    const query = new URLSearchParams({
      username: provider.username,
      password: provider.password,
      action,
    });
    files[`${action}.json`] = await (await fetch(`${provider.url}/player_api.php?${query}`)).text();
  }
  console.log(`programme-match: ${films} films, ${series} series`);
  const chromium = await runInChromium(
    join(dir, "page"),
    join(here, "page.ts"),
    "__matchBench",
    "__matchError",
    { files },
  );
  console.log(`programme-match: headless Chromium ${chromium.version}`);
  console.log(chromium.text);
} finally {
  await provider.close();
  await rm(dir, { recursive: true, force: true });
}
