import { defineConfig } from "vitest/config";
import { loadEnv, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import { releaseAddressProblem } from "./foundation/buildAddress.ts";

// A build takes only https service addresses; tests and the dev server may use loopback http.
const releaseAddresses: Plugin = {
  name: "zib-release-addresses",
  config(_, { command, mode }) {
    if (command !== "build") return;
    const problem = releaseAddressProblem(loadEnv(mode, import.meta.dirname, "VITE_"));
    if (problem) throw new Error(problem);
  },
};

// The page is served from the program's own origin; relative asset paths keep
// it working from any base (the embedded table, a test server, a plain file).
//
// The Movie Database settings come from the build's environment: VITE_TMDB_API_KEY (the
// credential; empty by default, which leaves the service unused), VITE_TMDB_API_BASE and
// VITE_TMDB_IMAGE_BASE (the real service unless set; tests point them at tools/moviedb).
export default defineConfig({
  base: "./",
  plugins: [react(), releaseAddresses],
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
    // A credential in the developer's environment never reaches the tests: they set their own.
    env: { VITE_TMDB_API_KEY: "", VITE_TMDB_API_BASE: "", VITE_TMDB_IMAGE_BASE: "" },
    include: ["**/*.test.ts", "**/*.test.tsx"],
    // The layers' tests read the central store through their views; the top assembles it.
    setupFiles: ["app/state/testing/setup.ts"],
    // The Chromium run's own (vitest.browser.config.ts).
    exclude: ["node_modules", "dist", "**/*.chromium.test.ts"],
    // Shared machines run slowly under load; time limits here catch hangs, not speed.
    testTimeout: 30_000,
    hookTimeout: 60_000,
  },
});
