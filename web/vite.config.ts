import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The page is served from the program's own origin; relative asset paths keep
// it working from any base (the embedded table, a test server, a plain file).
export default defineConfig({
  base: "./",
  plugins: [react()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
    sourcemap: false,
    target: "es2022",
  },
  worker: { format: "es" },
  test: {
    environment: "node",
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules", "dist"],
    // Shared machines run slowly under load; time limits here catch hangs, not speed.
    testTimeout: 30_000,
    hookTimeout: 60_000,
  },
});
