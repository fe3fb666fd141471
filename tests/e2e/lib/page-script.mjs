// Bundles a few lines of TypeScript that import web modules into one script a test can put
// into the real program's page, with the bundler Vite ships (rolldown).
import { createRequire } from "node:module";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { repoRoot } from "./paths.mjs";

export const webRequire = createRequire(join(repoRoot, "web/package.json"));

/** A web module's absolute path as an import specifier text: webModule("foundation/native/shellFetch.ts"). */
export const webModule = (path) => JSON.stringify(join(repoRoot, "web", path));

/** The entry's source (imports by absolute path) as one classic script. `define` replaces
 * expressions such as "import.meta.env.VITE_SYNC_SERVER_BASE", as a build setting would. */
export async function bundlePageScript(source, { define } = {}) {
  const { rolldown } = await import(pathToFileURL(webRequire.resolve("rolldown")).href);
  const dir = await mkdtemp(join(tmpdir(), "zib-page-script-"));
  try {
    const entry = join(dir, "entry.ts");
    await writeFile(entry, source);
    const transform = define ? { define } : undefined;
    const bundle = await rolldown({
      input: entry,
      platform: "browser",
      logLevel: "warn",
      transform,
    });
    const { output } = await bundle.generate({ format: "iife" });
    await bundle.close();
    return output[0].code;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}
