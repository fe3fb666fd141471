import { fileURLToPath } from "node:url";
import { resolve } from "node:path";

export const repoRoot = resolve(fileURLToPath(new URL("../../../", import.meta.url)));
export const webDist = resolve(repoRoot, "web/dist");
export const buildDir = resolve(repoRoot, process.env.ZIB_BUILD_DIR ?? "build");
export const artifacts = resolve(repoRoot, "tests/e2e/artifacts");
