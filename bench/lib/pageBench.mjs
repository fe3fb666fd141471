// What the benchmarks that run in Node and in headless Chromium share: bundling an entry
// with the bundler Vite ships (rolldown), and a page folder that runs one bundle.
import { createRequire } from "node:module";
import { mkdir, writeFile } from "node:fs/promises";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "../../web");
const require = createRequire(join(web, "package.json"));

/** The entry bundled as one ES module for "node" or "browser"; modules it imports lazily go
 * into the same file. `define` replaces expressions as a build would; build settings the code
 * reads (import.meta.env) are empty unless it names them. */
export async function bundle(input, platform, define) {
  const { rolldown } = await import(pathToFileURL(require.resolve("rolldown")).href);
  const transform = { define: { "import.meta.env": "{}", ...define } };
  const built = await rolldown({ input, platform, logLevel: "warn", transform });
  const { output } = await built.generate({ format: "esm", codeSplitting: false });
  await built.close();
  return output[0].code;
}

/** Writes `folder` as a page that runs the bundled entry; returns the folder. */
export async function writeBenchPage(folder, entry, define) {
  await mkdir(folder);
  await writeFile(join(folder, "bench.js"), await bundle(entry, "browser", define));
  await writeFile(
    join(folder, "index.html"),
    '<!doctype html><meta charset="utf-8"><script type="module" src="./bench.js"></script>',
  );
  return folder;
}
