import { fileURLToPath } from "node:url";
import { resolve } from "node:path";

export const repoRoot = resolve(fileURLToPath(new URL("../../../", import.meta.url)));
// ZIB_WEB_DIST lets a parallel build test its own bundle.
export const webDist = resolve(repoRoot, process.env.ZIB_WEB_DIST ?? "web/dist");
export const buildDir = resolve(repoRoot, process.env.ZIB_BUILD_DIR ?? "build");
export const artifacts = resolve(repoRoot, "tests/e2e/artifacts");
