// Loads a module of the web interface (TypeScript) into Node with the interface's own Vite,
// so that a page test compares the page with the texts and values the code itself holds.
import { createRequire } from "node:module";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { repoRoot } from "./paths.mjs";

const web = join(repoRoot, "web");
const require = createRequire(join(web, "package.json"));

/** `path` is relative to web/, e.g. "i18n/index.ts". */
export async function importWebModule(path) {
  const { runnerImport } = await import(pathToFileURL(require.resolve("vite")).href);
  const { module } = await runnerImport(join(web, path), {
    root: web,
    configFile: false,
    logLevel: "silent",
  });
  return module;
}
