// Builds one test page of the web interface (an HTML entry under web/) into a fresh folder
// with the interface's own Vite.
import { mkdtemp } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { repoRoot } from "./paths.mjs";

const web = join(repoRoot, "web");
const require = createRequire(join(web, "package.json"));

/** `page` is relative to web/; answers the output folder, which the caller removes. */
export async function buildTestPage(page, prefix = "zib-page-") {
  const { build } = await import(pathToFileURL(require.resolve("vite")).href);
  const outDir = await mkdtemp(join(tmpdir(), prefix));
  await build({
    root: web,
    configFile: false,
    logLevel: "warn",
    base: "./",
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      rollupOptions: { input: join(web, page) },
    },
  });
  return outDir;
}
