// Bare test pages of the web interface (their page.html under web/), built by Vite into a
// temporary folder: lazy chunks and workers as the app has them.
import { mkdtemp } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { repoRoot } from "./paths.mjs";

const web = join(repoRoot, "web");
const require = createRequire(join(web, "package.json"));
/** The web engine's page: one item in the player record. */
export const PLAYER_PAGE = "app/player/testing/page.html";
/** The live list's page: the live view over a few channels, the app store on `window`. */
export const LIVE_LIST_PAGE = "live/list/testing/page.html";

/** The folder the page (a path under web/) was built into; the caller removes it. */
export async function buildWebPage(page) {
  const { build } = await import(pathToFileURL(require.resolve("vite")).href);
  const dir = await mkdtemp(join(tmpdir(), "zib-web-page-"));
  await build({
    root: web,
    configFile: false,
    logLevel: "warn",
    base: "./",
    build: {
      outDir: dir,
      emptyOutDir: true,
      target: "es2022",
      rollupOptions: { input: join(web, page) },
    },
  });
  return dir;
}
