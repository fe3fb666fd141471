// Builds pages for the look tests with the web interface's own Vite, Tailwind and public
// files: the real page, or a fixture page of its components, each into a fresh folder.
import { mkdtemp, readFile, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";
import { repoRoot } from "./paths.mjs";

const web = join(repoRoot, "web");
const require = createRequire(join(web, "package.json"));
const load = (name) => import(pathToFileURL(require.resolve(name)).href);

async function vite() {
  return load("vite");
}

/** The real page, built as the program embeds it. */
export async function buildApp() {
  const { build } = await vite();
  const outDir = await mkdtemp(join(tmpdir(), "zib-look-app-"));
  // Tailwind finds its configuration in the working folder, as in `npm run build`.
  const cwd = process.cwd();
  process.chdir(web);
  try {
    await build({
      root: web,
      configFile: join(web, "vite.config.ts"),
      logLevel: "warn",
      build: { outDir, emptyOutDir: true },
    });
  } finally {
    process.chdir(cwd);
  }
  return outDir;
}

/**
 * A page of components from tests/e2e/fixtures/<name>/main.tsx: by default the look page
 * of the components and the avatar contact sheet.
 */
export async function buildFixture(name = "look") {
  const { build } = await vite();
  const react = (await load("@vitejs/plugin-react")).default;
  const tailwind = (await load("tailwindcss")).default;
  const autoprefixer = (await load("autoprefixer")).default;
  const theme = (await import(pathToFileURL(join(web, "tailwind.config.js")).href)).default;
  const fixture = join(repoRoot, "tests/e2e/fixtures", name);
  const outDir = await mkdtemp(join(tmpdir(), "zib-look-fixture-"));
  await build({
    root: web,
    configFile: false,
    logLevel: "warn",
    base: "/",
    plugins: [react()],
    // The fixture lives outside web/: its bare imports resolve from the web interface.
    resolve: { dedupe: ["react", "react-dom", "lucide-react", "zustand"] },
    css: {
      postcss: {
        plugins: [
          tailwind({
            ...theme,
            content: [
              ...theme.content.files.map((file) => join(web, file)),
              join(fixture, "**/*.tsx"),
            ],
          }),
          autoprefixer(),
        ],
      },
    },
    build: {
      outDir,
      emptyOutDir: true,
      manifest: "manifest.json",
      rollupOptions: { input: { [name]: join(fixture, "main.tsx") } },
    },
  });
  const manifest = JSON.parse(await readFile(join(outDir, "manifest.json"), "utf8"));
  const entry = Object.values(manifest).find((chunk) => chunk.isEntry);
  const styles = (entry.css ?? [])
    .map((href) => `<link rel="stylesheet" href="/${href}">`)
    .join("");
  await writeFile(
    join(outDir, "index.html"),
    `<!doctype html><html lang="fr" class="dark"><head><meta charset="UTF-8">${styles}` +
      `<script type="module" src="/${entry.file}"></script></head>` +
      `<body class="bg-stage text-ink antialiased"><div id="root"></div></body></html>`,
  );
  return outDir;
}

/**
 * A test page of the web interface (`page`: its HTML file under web/) built into a fresh
 * folder with the given VITE_ build settings, styled as the real page is.
 */
export async function buildTestPage(page, settings = {}) {
  const { build } = await vite();
  const outDir = await mkdtemp(join(tmpdir(), "zib-test-page-"));
  const saved = Object.fromEntries(Object.keys(settings).map((k) => [k, process.env[k]]));
  Object.assign(process.env, settings);
  const cwd = process.cwd();
  process.chdir(web);
  try {
    await build({
      root: web,
      configFile: false,
      logLevel: "warn",
      base: "./",
      worker: { format: "es" },
      build: {
        outDir,
        emptyOutDir: true,
        target: "es2022",
        rollupOptions: { input: join(web, page) },
      },
    });
  } finally {
    process.chdir(cwd);
    for (const [k, v] of Object.entries(saved)) {
      if (v === undefined) delete process.env[k];
      else process.env[k] = v;
    }
  }
  return outDir;
}
