#!/usr/bin/env node
// Bundles the catalogue benchmark with the bundler that Vite ships (rolldown)
// and runs it in this Node process: `node bench/catalog-intel/run.mjs`.

import { createRequire } from "node:module";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const web = resolve(here, "../../web");
const require = createRequire(join(web, "package.json"));
const { rolldown } = await import(
  pathToFileURL(require.resolve("rolldown")).href
);

const bundle = await rolldown({
  input: join(here, "bench.ts"),
  platform: "node",
  logLevel: "warn",
});
const { output } = await bundle.generate({ format: "esm" });
await bundle.close();

const dir = mkdtempSync(join(tmpdir(), "catalog-intel-"));
try {
  const file = join(dir, "bench.mjs");
  writeFileSync(file, output[0].code);
  await import(pathToFileURL(file).href);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
