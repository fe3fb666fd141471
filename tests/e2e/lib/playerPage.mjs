// The bare page of the web engine (web/player/testing/page.html), built by Vite into a
// temporary folder: the engines in their lazy chunks and workers, as the app has them.
import { mkdtemp } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { repoRoot } from "./paths.mjs";

const web = join(repoRoot, "web");
const require = createRequire(join(web, "package.json"));
export const PLAYER_PAGE = "player/testing/page.html";

/** The folder the page was built into; the caller removes it. */
export async function buildPlayerPage() {
  const { build } = await import(pathToFileURL(require.resolve("vite")).href);
  const dir = await mkdtemp(join(tmpdir(), "zib-player-page-"));
  await build({
    root: web,
    configFile: false,
    logLevel: "warn",
    base: "./",
    build: { outDir: dir, emptyOutDir: true, target: "es2022", rollupOptions: { input: join(web, PLAYER_PAGE) } },
  });
  return dir;
}
